#include "formats/LDrawWriter.h"

#include <charconv>
#include <string>

#include "formats/LineText.h"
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

// Texts go into header lines: a line break in one would end its line.
std::string OnOneLine(std::string_view text) {
  std::string line(text);
  for (char& c : line)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '_';
  return line;
}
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
  return kPartKinds[element.Kind()].LDrawId();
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

void WriteLDrawHeader(SafeFile& file, std::string_view fileName, const Settings& settings) {
  const TerrainParams& params = settings.params;
  char divisor[32];
  char* divisorEnd = std::to_chars(divisor, divisor + sizeof divisor, params.Divisor()).ptr;
  file.Write("0 terrabrick landscape");
  file.Write(kLineEnd);
  file.Write("0 Name: " + OnOneLine(fileName));
  file.Write(kLineEnd);
  file.Write("0 // seed \"" + OnOneLine(settings.seedText) + "\", smoothness \"" +
             OnOneLine(settings.smoothnessText) + "\", Addition " + (settings.addition ? "on" : "off") +
             ", quarter turns " + std::to_string(settings.quarterTurns) + ", water level " +
             std::to_string(params.WaterLevel()) + ", sand width " + std::to_string(params.SandWidth()) +
             ", divisor " + std::string(divisor, static_cast<std::size_t>(divisorEnd - divisor)) +
             ", steepness " + std::to_string(params.Steepness()) + ", block position " +
             std::to_string(params.BlockPosition()) + ", Fill " + (settings.fill ? "on" : "off") +
             (settings.allColours ? ", all colours" : ""));
  file.Write(kLineEnd);
}

void LDrawSink::Put(const BrickElement& element) {
  const LDrawColourCode colour = exactColours_
                                     ? DirectColour(element.colour)
                                     : static_cast<LDrawColourCode>(matcher_.Nearest(element.colour, element.Kind()).code);
  char line[kMaxLDrawLine];
  file_.Write(std::string_view(line, FormatLDrawLine(element, colour, line)));
}

}  // namespace terrabrick
