#include "export/LgoWriter.h"

#include "export/LineText.h"

namespace terrabrick {

namespace {
// Longest line: four numbers of at most 11 characters and the fixed fields.
constexpr std::size_t kMaxLine = 96;
}  // namespace

std::size_t FormatLgoLine(const BrickElement& element, char* out) {
  char* p = AppendText(out, "B ");
  p = AppendNumber(p, element.r);
  *p++ = ' ';
  p = AppendNumber(p, element.s);
  *p++ = ' ';
  p = AppendNumber(p, element.z);
  p = AppendText(p, element.brick ? " 1 1 3 " : " 1 1 1 ");
  p = AppendNumber(p, element.colour);
  p = AppendText(p, " 1 0 0 0 0\r\n");
  return static_cast<std::size_t>(p - out);
}

void LgoSink::Put(const BrickElement& element) {
  char line[kMaxLine];
  file_.Write(std::string_view(line, FormatLgoLine(element, line)));
}

}  // namespace terrabrick
