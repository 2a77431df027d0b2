#pragma once
// The first pass over the plan: what the cover and the parts pages need to
// know before the first step is drawn. The plan is deterministic, so the
// booklet plans twice rather than keep a model of any size in memory.

#include <cstdint>

#include "booklet/BookletLayout.h"
#include "model/PartsCount.h"

namespace terrabrick {

// The palette entry of an LDraw colour code; fails for a code not in it (a
// plan made elsewhere may hold one).
std::size_t CheckedPaletteIndex(std::int32_t code);

class BookletTally : public PlanSink {
 public:
  explicit BookletTally(const Footprint& footprint) : footprint_(footprint) {}
  void BeginLayer(std::int32_t z) override;
  void Put(const PlacedPart& part) override;
  void EndLayer(std::int32_t z) override;
  bool TakesRepeats() const override { return true; }
  void Repeat(std::span<const std::vector<PlacedPart>> period, std::uint64_t times) override;

  const PartsCount& Parts() const { return parts_; }
  std::uint64_t Layers() const { return layers_; }
  // The (layer, section) pages: one per section a layer's parts cover.
  std::uint64_t StepPages() const { return stepPages_; }

 private:
  Footprint footprint_;
  PartsCount parts_;
  std::uint32_t covered_ = 0;
  std::size_t layerParts_ = 0;
  std::uint64_t layers_ = 0;
  bool baseplates_ = false;
  std::uint64_t stepPages_ = 0;
};

}  // namespace terrabrick
