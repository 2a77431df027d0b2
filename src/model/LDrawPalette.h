#pragma once
// Real brick colours: the solid colours of the LDraw library's palette, each
// with its BrickLink and Rebrickable colour ids, and the choice of the nearest
// one for a landscape colour (CIELAB distance) among the colours a part is
// made in.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "display/Colour.h"
#include "model/CurrentColours.h"

namespace terrabrick {

struct LDrawColour {
  std::int32_t code;          // LDraw colour code
  const char* name;           // as LDConfig.ldr spells it, with spaces for its underscores
  std::uint32_t rgb;          // 0xRRGGBB, as LDraw writes it
  std::int32_t brickLinkId;   // BrickLink's colour id, -1 where BrickLink has none
  std::int32_t rebrickableId; // Rebrickable's colour id, -1 where Rebrickable has none
};

// Palette indexes fit in 8 bits.
inline constexpr std::size_t kMaxPaletteSize = 256;

// Sorted by code, so walking the table walks the codes in order.
std::span<const LDrawColour> LDrawPalette();

// The palette entry of an LDraw colour code, or nullptr.
const LDrawColour* FindLDrawColour(std::int32_t code);

// How far apart two palette colours look (CIE76 ΔE, the distance the
// nearest-colour choice uses); a code not in the palette throws
// std::out_of_range.
double LDrawDeltaE(std::int32_t codeA, std::int32_t codeB);

// The palette entry nearest to colour (CIE76) among the colours part
// kPartKinds[kind] is made in and the range allows; water is always Blue.
// Works the distances out afresh on each call; LDrawColourMatcher keeps the
// answers.
std::size_t NearestLDrawColourIndex(Colour colour, std::size_t kind,
                                    ColourRange range = ColourRange::Current);

// Remembers the nearest palette entry of each colour and part it has seen, so
// a save works the distances out once per distinct pair. Fixed-size: a
// landscape has a few hundred distinct colours at most; beyond the table's
// room a pair is matched afresh each time, still correctly.
class LDrawColourMatcher {
 public:
  explicit LDrawColourMatcher(ColourRange range = ColourRange::Current);
  std::size_t Index(Colour colour, std::size_t kind);
  const LDrawColour& Nearest(Colour colour, std::size_t kind) {
    return LDrawPalette()[Index(colour, kind)];
  }

 private:
  static constexpr std::size_t kSlots = 2048;
  static constexpr std::size_t kMaxUsed = kSlots * 3 / 4;  // keeps probe runs short
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;      // no colour and part

  std::array<std::uint32_t, kSlots> keys_;  // the 24-bit colour, the part above it
  std::array<std::uint8_t, kSlots> index_{};
  std::size_t used_ = 0;
  ColourRange range_;
};

}  // namespace terrabrick
