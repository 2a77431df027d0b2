#pragma once
// Which parts are made in which colours: a brick is only worth listing in a
// colour LEGO has produced it in, so the colour choice for an element looks
// only at the colours of its part.

#include <cstddef>
#include <cstdint>
#include <span>

namespace terrabrick {

// Whether part kPartKinds[kind] is made in LDraw colour `code`.
bool PartMadeIn(std::size_t kind, std::int32_t code);

// The LDraw colour codes part kPartKinds[kind] is made in, ascending.
std::span<const std::int16_t> PartColourCodes(std::size_t kind);

}  // namespace terrabrick
