#pragma once
// The build-ready model on real baseplates: 32 x 32 baseplates under the
// footprint, laid as the first step, then the planner's layers. Wide models
// take several, cut as the building instructions cut the footprint; each
// seam between two baseplates is tied by a ground part across it, or where
// the ground leaves both sides of the seam open (a sea below the water
// level), by a 1 x 2 plate laid across it with the baseplates.

#include <cstdint>

#include "model/BrickModel.h"
#include "model/BuildPlan.h"
#include "model/Settings.h"

namespace terrabrick {

// The baseplates' layer: below the ground layer (z 0), so sinks can tell it.
inline constexpr std::int32_t kBaseplateLayer = -1;
// Blue, as the sea: where the water level leaves the sea out, the baseplate shows it.
inline constexpr std::int32_t kBaseplateColour = 1;

// What a model on baseplates comes to: the plan's counts with the baseplates
// and their ties, pieces counted with the baseplates, and lots.
struct BaseplateCounts {
  PlanCounts plan;       // parts include the baseplates and ties; layers do not
  std::uint64_t baseplates = 0;
  std::uint64_t lots = 0;  // distinct part and colour
};

// Where the baseplates under a footprint sampled so lie: rows and columns
// first..last (both ways the same), as wide as the footprint or wider.
struct BaseplateSpan {
  std::int32_t first;
  std::int32_t last;
};
BaseplateSpan BaseplatesUnder(const BlockSampling& sampling);

// Plans the build-ready model and hands the sink the baseplates' layer
// (kBaseplateLayer: baseplates at z 0, height 0, and any ties at z 0) before
// the planner's layers.
BaseplateCounts PlanOnBaseplates(const HeightGrid& grid, const Settings& settings, PlanSink& sink,
                                 SaveProgress* progress = nullptr);

}  // namespace terrabrick
