#pragma once
// Real brick colours: the solid colours of the standard LDraw palette that
// bricks and plates are made in today, each with its BrickLink colour id, and
// the choice of the nearest one for a landscape colour (CIELAB distance).

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "display/Colour.h"

namespace terrabrick {

struct LDrawColour {
  std::int32_t code;         // LDraw colour code
  const char* name;          // with spaces; LDConfig.ldr writes them with underscores
  std::uint32_t rgb;         // 0xRRGGBB, as LDraw writes it
  std::int32_t brickLinkId;  // BrickLink's colour id
};

// Palette indexes fit in 8 bits.
inline constexpr std::size_t kMaxPaletteSize = 256;

// Sorted by code, so walking the table walks the codes in order.
std::span<const LDrawColour> LDrawPalette();

// The palette entry nearest to colour, by CIELAB distance (CIE76). Works the
// distances out afresh on each call; LDrawColourMatcher keeps the answers.
std::size_t NearestLDrawColourIndex(Colour colour);

// Remembers the nearest palette entry of each colour it has seen, so a save
// works the distances out once per distinct colour. Fixed-size: a landscape
// has a few hundred distinct colours at most; beyond the table's room a colour
// is matched afresh each time, still correctly.
class LDrawColourMatcher {
 public:
  LDrawColourMatcher();
  std::size_t Index(Colour colour);
  const LDrawColour& Nearest(Colour colour) { return LDrawPalette()[Index(colour)]; }

 private:
  static constexpr std::size_t kSlots = 1024;
  static constexpr std::size_t kMaxUsed = kSlots * 3 / 4;  // keeps probe runs short
  static constexpr Colour kEmpty = 0xFFFFFFFFu;             // no 24-bit colour

  std::array<Colour, kSlots> keys_;
  std::array<std::uint8_t, kSlots> index_{};
  std::size_t used_ = 0;
};

}  // namespace terrabrick
