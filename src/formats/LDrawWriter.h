#pragma once
// The LDraw model (.ldr): a short header, then one part line (type 1) per
// element, CR LF; units and axes as in LDrawUnits.h. The build-ready model
// (BuildReadyLDraw.h) writes its parts with the same line.

#include <cstdint>
#include <string_view>

#include "io/SafeFile.h"
#include "model/BrickModel.h"
#include "model/BuildPlan.h"
#include "model/LDrawPalette.h"
#include "model/Settings.h"

namespace terrabrick {

// An LDraw colour field: a palette code, or a direct colour 0x2RRGGBB (from
// kDirectColourBase up), which is written in hexadecimal.
using LDrawColourCode = std::uint32_t;
inline constexpr LDrawColourCode kDirectColourBase = 0x2000000;

// The landscape colour 0x00BBGGRR as a direct colour 0x2RRGGBB.
LDrawColourCode DirectColour(Colour colour);

// Every line of an LDraw file we write ends so.
inline constexpr std::string_view kLDrawLineEnd = "\r\n";

// A 1 x 1 element in the given colour, as the placed part it is.
PlacedPart LDrawPart(const BrickElement& element, LDrawColourCode colour);

struct LDrawPosition {
  std::int32_t x, y, z;
};

// Where the part's origin stands, in LDU; fails on integer overflow.
LDrawPosition PlaceInLDraw(const PlacedPart& part);

// Formats "1 <colour> x y z <matrix> <part>.dat" and CR LF into out (at least
// kMaxLDrawLine bytes), returns its length. The colour field is the part's
// colour, a direct colour in hexadecimal. A part with its long side along the
// columns is turned a quarter turn about the vertical axis (library parts run
// along X).
inline constexpr std::size_t kMaxLDrawLine = 128;
std::size_t FormatLDrawLine(const PlacedPart& part, char* out);

// The title, "0 Name: <fileName>" and comments with everything that makes
// the model again: seed text, smoothness, Addition (or, for a real place, its
// source lines), quarter turns, water level, sand width, divisor, steepness,
// block position and Fill.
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
