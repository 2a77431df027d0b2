#pragma once
// The building steps of the build-ready model: the one rule that cuts the
// plan into steps. Each layer is a step, the baseplates' layer the first;
// the LDraw file ends each with a 0 STEP, and the window shows the model up
// to a chosen one.

#include <cstdint>
#include <limits>

#include "model/BuildPlan.h"

namespace terrabrick {

inline constexpr std::uint64_t kAllSteps = std::numeric_limits<std::uint64_t>::max();

// Numbers the steps of a plan as it passes and hands on the parts of steps
// 1 to `last` only, layer by layer as they came; counts every step.
class StepFilter : public PlanSink {
 public:
  explicit StepFilter(PlanSink& out, std::uint64_t last = kAllSteps) : out_(out), last_(last) {}

  void BeginLayer(std::int32_t z) override;
  void Put(const PlacedPart& part) override;
  void EndLayer(std::int32_t z) override;

  // The steps passed so far: the whole plan's once it is done.
  std::uint64_t Steps() const { return steps_; }

 private:
  bool Passing() const { return steps_ < last_; }

  PlanSink& out_;
  std::uint64_t last_;
  std::uint64_t steps_ = 0;  // steps ended; the one under way is steps_ + 1
};

}  // namespace terrabrick
