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

}  // namespace terrabrick
