#pragma once
// The LDraw model (.ldr): a short header, then one part line (type 1) per
// element, CR LF. A column is 20 LDU wide and a plate unit 8 LDU tall, -Y is
// up, and a part's origin is the centre of its top face. Row positions run
// along -X and column positions along -Z, so the model seen from the top in an
// LDraw viewer (+X right, +Z up the screen) shows the picture of the map view.

#include <cstdint>
#include <string_view>

#include "io/SafeFile.h"
#include "model/BrickModel.h"
#include "model/LDrawPalette.h"
#include "model/Settings.h"

namespace terrabrick {

// An LDraw colour field: a palette code, or a direct colour 0x2RRGGBB (from
// kDirectColourBase up), which is written in hexadecimal.
using LDrawColourCode = std::uint32_t;
inline constexpr LDrawColourCode kDirectColourBase = 0x2000000;

// The landscape colour 0x00BBGGRR as a direct colour 0x2RRGGBB.
LDrawColourCode DirectColour(Colour colour);

struct LDrawPosition {
  std::int32_t x, y, z;
};

// Where the element's origin stands, in LDU; fails on integer overflow.
LDrawPosition PlaceInLDraw(const BrickElement& element);

// The element's LDraw part number ("3005" for a brick, "3024" for a plate);
// its part file is this with ".dat".
std::string_view LDrawPartId(const BrickElement& element);

// Formats "1 <colour> x y z 1 0 0 0 1 0 0 0 1 <part>" and CR LF into out
// (at least kMaxLDrawLine bytes), returns its length.
inline constexpr std::size_t kMaxLDrawLine = 96;
std::size_t FormatLDrawLine(const BrickElement& element, LDrawColourCode colour, char* out);

// The title, "0 Name: <fileName>" and a comment with everything that makes
// the model again: seed text, smoothness, Addition, quarter turns, water
// level, sand width, divisor, steepness, block position and Fill.
void WriteLDrawHeader(SafeFile& file, std::string_view fileName, const Settings& settings);

class LDrawSink : public ElementSink {
 public:
  LDrawSink(SafeFile& file, bool exactColours, ColourRange range)
      : file_(file), exactColours_(exactColours), matcher_(range) {}
  void Put(const BrickElement& element) override;

 private:
  SafeFile& file_;
  bool exactColours_;
  LDrawColourMatcher matcher_;
};

}  // namespace terrabrick
