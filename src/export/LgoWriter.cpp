#include "export/LgoWriter.h"

#include <charconv>
#include <cstring>

namespace terrabrick {

namespace {
// Longest line: four numbers of at most 11 characters and the fixed fields.
constexpr std::size_t kMaxLine = 96;

char* Number(char* out, long long value) {
  return std::to_chars(out, out + 12, value).ptr;
}

char* Text(char* out, const char* text) {
  const std::size_t n = std::strlen(text);
  std::memcpy(out, text, n);
  return out + n;
}
}  // namespace

std::size_t FormatLgoLine(const BrickElement& element, char* out) {
  char* p = Text(out, "B ");
  p = Number(p, element.r);
  *p++ = ' ';
  p = Number(p, element.s);
  *p++ = ' ';
  p = Number(p, element.z);
  p = Text(p, element.brick ? " 1 1 3 " : " 1 1 1 ");
  p = Number(p, element.colour);
  p = Text(p, " 1 0 0 0 0\r\n");
  return static_cast<std::size_t>(p - out);
}

void LgoSink::Put(const BrickElement& element) {
  char line[kMaxLine];
  file_.Write(std::string_view(line, FormatLgoLine(element, line)));
}

}  // namespace terrabrick
