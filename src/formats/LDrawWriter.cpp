#include "formats/LDrawWriter.h"

#include <charconv>
#include <string>

#include "formats/LDrawUnits.h"
#include "formats/LineText.h"
#include "model/PartCatalogue.h"
#include "terrain/Arithmetic.h"
#include "terrain/ShownText.h"

namespace terrabrick {

namespace {
// The centre of a run of cells starting at first, in LDU along the negative axis.
std::int32_t Centre(std::int32_t first, std::int32_t count) {
  return CheckedNeg(CheckedAdd(CheckedMul(kColumnLdu, first), kColumnLdu / 2 * (count - 1)));
}

char* AppendColour(char* out, std::int32_t code) {
  if (code < static_cast<std::int32_t>(kDirectColourBase)) return AppendNumber(out, code);
  const auto colour = static_cast<LDrawColourCode>(code);
  // Direct colours are written 0x2RRGGBB, upper-case as viewers expect them.
  static constexpr char kDigits[] = "0123456789ABCDEF";
  out = AppendText(out, "0x");
  for (int shift = 24; shift >= 0; shift -= 4) *out++ = kDigits[colour >> shift & 0xF];
  return out;
}

// Texts go into header lines: a line break in one would end its line, and
// LDraw files are UTF-8 text.
std::string OnOneLine(std::string_view text) { return ReplaceControls(text, '_'); }
}  // namespace

LDrawColourCode DirectColour(Colour colour) { return kDirectColourBase | RgbOf(colour); }

PlacedPart LDrawPart(const BrickElement& element, LDrawColourCode colour) {
  return {element.Kind(), element.r, element.s, 1, 1, element.z, static_cast<std::int32_t>(colour)};
}

LDrawPosition PlaceInLDraw(const PlacedPart& part) {
  return {Centre(part.r, part.rows), CheckedMul(-kPlateLdu, CheckedAdd(part.z, kPartKinds[part.kind].height)),
          Centre(part.s, part.columns)};
}

std::size_t FormatLDrawLine(const PlacedPart& part, char* out) {
  const LDrawPosition at = PlaceInLDraw(part);
  char* p = AppendText(out, "1 ");
  p = AppendColour(p, part.colour);
  *p++ = ' ';
  p = AppendNumber(p, at.x);
  *p++ = ' ';
  p = AppendNumber(p, at.y);
  *p++ = ' ';
  p = AppendNumber(p, at.z);
  p = AppendText(p, part.columns > part.rows ? " 0 0 1 0 1 0 -1 0 0 " : " 1 0 0 0 1 0 0 0 1 ");
  p = AppendText(p, kPartKinds[part.kind].LDrawId());
  p = AppendText(p, ".dat");
  p = AppendText(p, kLDrawLineEnd);
  return static_cast<std::size_t>(p - out);
}

void WriteLDrawHeader(SafeFile& file, std::string_view fileName, const Settings& settings) {
  const TerrainParams& params = settings.params;
  char divisor[32];
  char* divisorEnd = std::to_chars(divisor, divisor + sizeof divisor, params.Divisor()).ptr;
  file.Write("0 terrabrick landscape");
  file.Write(kLDrawLineEnd);
  file.Write("0 Name: " + OnOneLine(fileName));
  file.Write(kLDrawLineEnd);
  // A real place names its source where a generated one has its generator's inputs.
  for (const auto& [name, value] : settings.source) {
    file.Write("0 // " + name + ": " + OnOneLine(value));
    file.Write(kLDrawLineEnd);
  }
  const std::string generator =
      settings.source.empty()
          ? "seed \"" + OnOneLine(settings.seedText) + "\", smoothness \"" +
                OnOneLine(settings.smoothnessText) + "\", Addition " +
                (settings.addition ? "on" : "off") + ", "
          : std::string();
  file.Write("0 // " + generator + "quarter turns " + std::to_string(settings.quarterTurns) + ", water level " +
             std::to_string(params.WaterLevel()) + ", sand width " + std::to_string(params.SandWidth()) +
             ", divisor " + std::string(divisor, static_cast<std::size_t>(divisorEnd - divisor)) +
             ", steepness " + std::to_string(params.Steepness()) + ", block position " +
             std::to_string(params.BlockPosition()) + ", Fill " + (settings.fill ? "on" : "off") +
             (settings.allColours ? ", all colours" : ""));
  file.Write(kLDrawLineEnd);
}

void LDrawSink::Put(const BrickElement& element) {
  const LDrawColourCode colour = exactColours_
                                     ? DirectColour(element.colour)
                                     : static_cast<LDrawColourCode>(matcher_.Nearest(element.colour, element.Kind()).code);
  char line[kMaxLDrawLine];
  file_.Write(std::string_view(line, FormatLDrawLine(LDrawPart(element, colour), line)));
}

}  // namespace terrabrick
