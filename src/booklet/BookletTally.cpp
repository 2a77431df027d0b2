#include "booklet/BookletTally.h"

#include <bit>
#include <string>

#include "model/Baseplates.h"
#include "terrain/Arithmetic.h"

namespace terrabrick {

std::size_t CheckedPaletteIndex(std::int32_t code) {
  const LDrawColour* colour = FindLDrawColour(code);
  if (!colour) throw Error("LDraw colour " + std::to_string(code) + " is not a brick colour");
  return static_cast<std::size_t>(colour - LDrawPalette().data());
}

void BookletTally::BeginLayer(std::int32_t z) {
  baseplates_ = z == kBaseplateLayer;
  covered_ = 0;
  layerParts_ = 0;
}

void BookletTally::Put(const PlacedPart& part) {
  if (part.kind >= kPartKinds.size()) throw Error("Unknown part in the plan");
  CheckedPaletteIndex(part.colour);
  parts_.Put(part);
  if (baseplates_) return;  // listed, but laid before the steps: the plans' sections
  ++layerParts_;
  covered_ |= SectionsCovered(footprint_, footprint_.PlanRectOf(part));
}

void BookletTally::EndLayer(std::int32_t) {
  if (layerParts_ == 0) return;  // no step: nothing to build
  ++layers_;
  stepPages_ += static_cast<std::uint64_t>(std::popcount(covered_));
}

void BookletTally::Repeat(std::span<const std::vector<PlacedPart>> period, std::uint64_t times) {
  for (const std::vector<PlacedPart>& layer : period) {
    if (layer.empty()) continue;
    std::uint32_t covered = 0;
    for (const PlacedPart& part : layer) covered |= SectionsCovered(footprint_, footprint_.PlanRectOf(part));
    layers_ += times;
    stepPages_ += times * static_cast<std::uint64_t>(std::popcount(covered));
  }
  parts_.Repeat(period, times);
}

}  // namespace terrabrick
