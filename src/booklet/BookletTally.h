#pragma once
// The first pass over the plan: what the cover and the parts pages need to
// know before the first step is drawn. The plan is deterministic, so the
// booklet plans twice rather than keep a model of any size in memory.

#include <cstdint>

#include "booklet/BookletLayout.h"
#include "model/PartsCount.h"
#include "model/Steps.h"

namespace terrabrick {

// The palette entry of an LDraw colour code; fails for a code not in it (a
// plan made elsewhere may hold one).
std::size_t CheckedPaletteIndex(std::int32_t code);

// The plans' cut of the footprint into baseplates, for cutting the steps.
PlateCut PlateCutOf(const Footprint& footprint);

class BookletTally : public PlanSink {
 public:
  explicit BookletTally(const Footprint& footprint)
      : footprint_(footprint), steps_(PlateCutOf(footprint)) {}
  void BeginLayer(std::int32_t z) override;
  void Put(const PlacedPart& part) override;
  void EndLayer(std::int32_t z) override;
  bool TakesRepeats() const override { return true; }
  void Repeat(std::span<const std::vector<PlacedPart>> period, std::uint64_t times) override;

  const PartsCount& Parts() const { return parts_; }
  // Layers with parts, the baseplates' not among them.
  std::uint64_t Layers() const { return layers_; }
  std::uint64_t Steps() const { return steps_.Steps(); }
  // One page per step.
  std::uint64_t StepPages() const { return steps_.Steps(); }

 private:
  Footprint footprint_;
  PartsCount parts_;
  StepCount steps_;
  std::size_t layerParts_ = 0;
  std::uint64_t layers_ = 0;
  bool baseplates_ = false;
};

}  // namespace terrabrick
