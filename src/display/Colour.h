#pragma once
// The colour of every picture and brick: 0x00BBGGRR, red in the low byte.
// All packing and unpacking goes through these helpers.

#include <cstdint>

namespace terrabrick {

using Colour = std::uint32_t;

// Each component keeps its low 8 bits (-1 becomes 255).
constexpr Colour MakeColour(std::int32_t red, std::int32_t green, std::int32_t blue) {
  return (static_cast<Colour>(red) & 0xFFu) | (static_cast<Colour>(green) & 0xFFu) << 8 |
         (static_cast<Colour>(blue) & 0xFFu) << 16;
}

constexpr std::uint32_t Red(Colour colour) { return colour & 0xFFu; }
constexpr std::uint32_t Green(Colour colour) { return colour >> 8 & 0xFFu; }
constexpr std::uint32_t Blue(Colour colour) { return colour >> 16 & 0xFFu; }

// The same colour as 0xRRGGBB, red in the high byte: how LDraw, cairo and
// colour tables write it.
constexpr std::uint32_t RgbOf(Colour colour) { return Red(colour) << 16 | Green(colour) << 8 | Blue(colour); }
constexpr Colour ColourFromRgb(std::uint32_t rgb) {
  return MakeColour(static_cast<std::int32_t>(rgb >> 16 & 0xFFu), static_cast<std::int32_t>(rgb >> 8 & 0xFFu),
                    static_cast<std::int32_t>(rgb & 0xFFu));
}
static_assert(RgbOf(MakeColour(0x12, 0x34, 0x56)) == 0x123456 && ColourFromRgb(0x123456) == 0x563412);

}  // namespace terrabrick
