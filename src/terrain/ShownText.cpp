#include "terrain/ShownText.h"

namespace terrabrick {

namespace {

void AppendOctal(std::string& out, unsigned char c) {
  out += '\\';
  out += static_cast<char>('0' + (c >> 6));
  out += static_cast<char>('0' + ((c >> 3) & 7));
  out += static_cast<char>('0' + (c & 7));
}

bool Shows(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
  if (c == 0x061C || c == 0x200E || c == 0x200F || c == 0x2028 || c == 0x2029) return false;
  return !(c >= 0x202A && c <= 0x202E) && !(c >= 0x2066 && c <= 0x2069);
}

}  // namespace

TextPiece NextPiece(std::string_view text, std::size_t k) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(k);
  if (lead < 0x80) return {1, Shows(lead)};
  // The length a lead byte announces and the range its first follower must
  // fall in (which rules out overlong forms, surrogates and values beyond
  // U+10FFFF).
  std::size_t size = 0;
  unsigned char low = 0x80, high = 0xBF;
  char32_t c = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    size = 2, c = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    size = 3, c = lead & 0x0Fu;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    size = 4, c = lead & 0x07u;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {1, false};
  }
  if (k + size > text.size()) return {1, false};
  for (std::size_t i = 1; i < size; ++i) {
    const unsigned char next = byte(k + i);
    if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return {1, false};
    c = c << 6 | (next & 0x3Fu);
  }
  return {size, Shows(c)};
}

std::string EscapeControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t k = 0; k < text.size();) {
    const TextPiece piece = NextPiece(text, k);
    const std::string_view bytes = text.substr(k, piece.size);
    k += piece.size;
    if (piece.shows) {
      out += bytes;
      continue;
    }
    switch (bytes[0]) {
      case '\n': out += "\\n"; continue;
      case '\r': out += "\\r"; continue;
      case '\t': out += "\\t"; continue;
      default: break;
    }
    for (const char c : bytes) AppendOctal(out, static_cast<unsigned char>(c));
  }
  return out;
}

std::string ReplaceControls(std::string_view text, char with) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t k = 0; k < text.size();) {
    const TextPiece piece = NextPiece(text, k);
    if (piece.shows)
      out += text.substr(k, piece.size);
    else
      out += with;
    k += piece.size;
  }
  return out;
}

}  // namespace terrabrick
