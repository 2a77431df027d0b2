#include "export/LDrawWriter.h"

#include <charconv>
#include <string>

#include "export/LineText.h"
#include "terrain/Arithmetic.h"

namespace terrabrick {

namespace {
constexpr std::int32_t kColumnLdu = 20;
constexpr std::int32_t kPlateLdu = 8;

char* AppendColour(char* out, LDrawColourCode colour) {
  if (colour < kDirectColourBase) return AppendNumber(out, colour);
  // Direct colours are written 0x2RRGGBB, upper-case as viewers expect them.
  static constexpr char kDigits[] = "0123456789ABCDEF";
  out = AppendText(out, "0x");
  for (int shift = 24; shift >= 0; shift -= 4) *out++ = kDigits[colour >> shift & 0xF];
  return out;
}

// Texts go into header lines: a line break in one would end its line.
std::string OnOneLine(std::string_view text) {
  std::string line(text);
  for (char& c : line)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '_';
  return line;
}
}  // namespace

LDrawColourCode DirectColour(Colour colour) {
  const LDrawColourCode red = colour & 0xFF, green = colour >> 8 & 0xFF, blue = colour >> 16 & 0xFF;
  return kDirectColourBase | red << 16 | green << 8 | blue;
}

LDrawPosition PlaceInLDraw(const BrickElement& element) {
  return {CheckedMul(-kColumnLdu, element.r),
          CheckedMul(-kPlateLdu, CheckedAdd(element.z, element.Height())),
          CheckedMul(-kColumnLdu, element.s)};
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
  p = AppendText(p, kPartKinds[element.Kind()].LDrawId());
  p = AppendText(p, ".dat\r\n");
  return static_cast<std::size_t>(p - out);
}

void WriteLDrawHeader(SafeFile& file, std::string_view fileName, const LandscapeRecord& made,
                      const TerrainParams& params, bool Fill) {
  char divisor[32];
  char* divisorEnd = std::to_chars(divisor, divisor + sizeof divisor, params.divisor).ptr;
  file.Write("0 terrabrick landscape\r\n0 Name: ");
  file.Write(OnOneLine(fileName));
  file.Write("\r\n0 // seed \"" + OnOneLine(made.seedText) + "\", smoothness \"" +
             OnOneLine(made.smoothnessText) + "\", Addition " + (made.Addition ? "on" : "off") +
             ", quarter turns " + std::to_string(made.turns) + ", water level " +
             std::to_string(params.waterLevel) + ", sand width " + std::to_string(params.sandWidth) +
             ", divisor " + std::string(divisor, static_cast<std::size_t>(divisorEnd - divisor)) + ", steepness " +
             std::to_string(params.steepness) + ", block position " +
             std::to_string(params.blockPosition) + ", Fill " + (Fill ? "on" : "off") + "\r\n");
}

void LDrawSink::Put(const BrickElement& element) {
  const LDrawColourCode colour = exactColours_
                                     ? DirectColour(element.colour)
                                     : static_cast<LDrawColourCode>(matcher_.Nearest(element.colour, element.Kind()).code);
  char line[kMaxLDrawLine];
  file_.Write(std::string_view(line, FormatLDrawLine(element, colour, line)));
}

}  // namespace terrabrick
