#include "export/LDrawWriter.h"

#include "export/LineText.h"
#include "terrain/Arithmetic.h"

namespace terrabrick {

namespace {
constexpr std::int32_t kColumnLdu = 20;
constexpr std::int32_t kPlateLdu = 8;
constexpr std::string_view kLineEnd = "\r\n";

char* AppendColour(char* out, LDrawColourCode colour) {
  if (colour < kDirectColourBase) return AppendNumber(out, colour);
  // Direct colours are written 0x2RRGGBB, upper-case as viewers expect them.
  static constexpr char kDigits[] = "0123456789ABCDEF";
  out = AppendText(out, "0x");
  for (int shift = 24; shift >= 0; shift -= 4) *out++ = kDigits[colour >> shift & 0xF];
  return out;
}

// A file name goes into a header line: a line break in it would end the line.
bool BreaksLine(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }
}  // namespace

LDrawColourCode DirectColour(Colour colour) {
  return kDirectColourBase | Red(colour) << 16 | Green(colour) << 8 | Blue(colour);
}

LDrawPosition PlaceInLDraw(const BrickElement& element) {
  return {CheckedMul(-kColumnLdu, element.r),
          CheckedMul(-kPlateLdu, CheckedAdd(element.z, element.Height())),
          CheckedMul(-kColumnLdu, element.s)};
}

std::string_view LDrawPartId(const BrickElement& element) {
  return kPartKinds[element.Kind()].id;
}

std::size_t FormatLDrawLine(const BrickElement& element, LDrawColourCode colour, char* out) {
  const LDrawPosition at = PlaceInLDraw(element);
  char* p = AppendText(out, "1 ");
  p = AppendColour(p, colour);
  *p++ = ' ';
  p = AppendNumber(p, at.x);
  *p++ = ' ';
  p = AppendNumber(p, at.y);
  *p++ = ' ';
  p = AppendNumber(p, at.z);
  p = AppendText(p, " 1 0 0 0 1 0 0 0 1 ");
  p = AppendText(p, LDrawPartId(element));
  p = AppendText(p, ".dat");
  p = AppendText(p, kLineEnd);
  return static_cast<std::size_t>(p - out);
}

void WriteLDrawHeader(SafeFile& file, std::string_view fileName) {
  file.Write("0 terrabrick landscape");
  file.Write(kLineEnd);
  file.Write("0 Name: ");
  while (!fileName.empty()) {
    std::size_t plain = 0;
    while (plain < fileName.size() && !BreaksLine(fileName[plain])) ++plain;
    file.Write(fileName.substr(0, plain));
    if (plain == fileName.size()) break;
    file.Write("_");
    fileName.remove_prefix(plain + 1);
  }
  file.Write(kLineEnd);
  file.Write("0 Author: terrabrick");
  file.Write(kLineEnd);
}

void LDrawSink::Put(const BrickElement& element) {
  const LDrawColourCode colour = exactColours_
                                     ? DirectColour(element.colour)
                                     : static_cast<LDrawColourCode>(matcher_.Nearest(element.colour).code);
  char line[kMaxLDrawLine];
  file_.Write(std::string_view(line, FormatLDrawLine(element, colour, line)));
}

}  // namespace terrabrick
