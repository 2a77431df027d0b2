#include "export/BookletTally.h"

#include <algorithm>
#include <bit>
#include <string>

#include "terrain/Arithmetic.h"

namespace terrabrick {

std::size_t PaletteIndexOfCode(std::int32_t code) {
  const auto palette = LDrawPalette();
  const auto it = std::lower_bound(palette.begin(), palette.end(), code,
                                   [](const LDrawColour& c, std::int32_t v) { return c.code < v; });
  if (it == palette.end() || it->code != code)
    throw Error("LDraw colour " + std::to_string(code) + " is not a brick colour");
  return static_cast<std::size_t>(it - palette.begin());
}

std::size_t PartTally::Entries() const {
  std::size_t n = 0;
  ForEach([&n](std::size_t, std::size_t, std::uint64_t) { ++n; });
  return n;
}

void PartTally::Clear() {
  for (auto& row : counts_) row.fill(0);
  total_ = 0;
}

void BookletTally::BeginLayer(std::int32_t) {
  covered_ = 0;
  layerParts_ = 0;
}

void BookletTally::Put(const PlacedPart& part) {
  if (part.kind >= kPartKinds.size()) throw Error("Unknown part in the plan");
  parts_.Add(part.kind, PaletteIndexOfCode(part.colour));
  ++layerParts_;
  covered_ |= SectionsCovered(footprint_, footprint_.PlanRectOf(part));
}

void BookletTally::EndLayer(std::int32_t) {
  if (layerParts_ == 0) return;  // no step: nothing to build
  ++layers_;
  stepPages_ = CheckedAdd(stepPages_, std::popcount(covered_));
}

}  // namespace terrabrick
