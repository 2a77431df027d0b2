#pragma once
// Building output lines in a caller's buffer without allocating: the writers
// format one line per element, and a model can have millions.

#include <charconv>
#include <concepts>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace terrabrick {

// Room a number takes at most: a 64-bit value in decimal with its sign is 20.
inline constexpr std::size_t kMaxNumberText = 24;

// Writes value in decimal (base 16 if asked) at out, returns the end.
inline char* AppendNumber(char* out, long long value, int base = 10) {
  const auto [end, error] = std::to_chars(out, out + kMaxNumberText, value, base);
  if (error != std::errc()) throw std::length_error("number longer than its field");
  return end;
}

inline char* AppendText(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// Texts and numbers one after the other, for lines written piece by piece.
inline char* AppendPiece(char* out, std::string_view text) { return AppendText(out, text); }
inline char* AppendPiece(char* out, std::integral auto value) {
  return AppendNumber(out, static_cast<long long>(value));
}
template <typename... Pieces>
char* AppendPieces(char* out, const Pieces&... pieces) {
  ((out = AppendPiece(out, pieces)), ...);
  return out;
}

}  // namespace terrabrick
