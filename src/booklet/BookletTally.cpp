#include "booklet/BookletTally.h"

#include <string>

#include "model/Baseplates.h"
#include "terrain/Arithmetic.h"

namespace terrabrick {

std::size_t CheckedPaletteIndex(std::int32_t code) {
  const LDrawColour* colour = FindLDrawColour(code);
  if (!colour) throw Error("LDraw colour " + std::to_string(code) + " is not a brick colour");
  return static_cast<std::size_t>(colour - LDrawPalette().data());
}

PlateCut PlateCutOf(const Footprint& footprint) {
  return {footprint.firstR + footprint.rows - 1, footprint.firstS, footprint.SectionsAcross(),
          footprint.SectionsDown()};
}

void BookletTally::BeginLayer(std::int32_t z) {
  baseplates_ = z == kBaseplateLayer;
  layerParts_ = 0;
  steps_.BeginLayer(z);
}

void BookletTally::Put(const PlacedPart& part) {
  if (part.kind >= kPartKinds.size()) throw Error("Unknown part in the plan");
  CheckedPaletteIndex(part.colour);
  parts_.Put(part);
  steps_.Put(part);
  if (baseplates_) return;  // may reach past a footprint smaller than one
  ++layerParts_;
  footprint_.PlanRectOf(part);  // fails for a part off the footprint
}

void BookletTally::EndLayer(std::int32_t z) {
  steps_.EndLayer(z);
  if (layerParts_ > 0) ++layers_;
}

void BookletTally::Repeat(std::span<const std::vector<PlacedPart>> period, std::uint64_t times) {
  for (const std::vector<PlacedPart>& layer : period) {
    for (const PlacedPart& part : layer) footprint_.PlanRectOf(part);
    if (!layer.empty()) layers_ += times;
  }
  parts_.Repeat(period, times);
  steps_.Repeat(period, times);
}

}  // namespace terrabrick
