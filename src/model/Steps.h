#pragma once
// The building steps: the plan cut into small numbered steps a person can
// follow. The first step lays the baseplates and their ties; then each layer
// is cut baseplate by baseplate, in the order the plans read, into steps of
// at most kMaxStepParts parts lying near each other. Everything that shows
// steps (the LDraw file's STEP lines, the booklet, a view of the model up to
// a step) cuts through here, so they all agree.

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "model/BuildPlan.h"
#include "model/Settings.h"

namespace terrabrick {

inline constexpr std::size_t kMaxStepParts = 30;
// A baseplate's share of a layer is cut into as few steps of at most this
// many parts as can be, as even as can be: 26 parts make two steps of 13.
inline constexpr std::size_t kStepPartsAim = 25;

// The footprint cut into baseplates of 32 x 32 studs, as the plans show it:
// rows run right to left from leftR, columns top to bottom from topS. The
// baseplates go row by row from the top left, as one reads a page.
struct PlateCut {
  static constexpr std::int32_t kStuds = 32;
  static constexpr int kMaxPlates = 16;  // 128 x 128 studs

  std::int32_t leftR = 0, topS = 0;
  std::int32_t across = 1, down = 1;  // baseplates

  // The cut of a model sampled at this block step.
  static PlateCut OfBlockStep(std::int32_t blockStep);

  int Plates() const { return across * down; }
  // The baseplate a part belongs to: the one under its top left stud on the
  // plans (its largest row, smallest column). Fails for a part off the cut.
  int PlateOf(const PlacedPart& part) const;
};

// One step: its parts in rows then columns.
struct BuildStep {
  std::uint64_t number;  // from 1
  std::int32_t z;        // the layer's bottom; kBaseplateLayer for the baseplates
  int plate;             // the baseplate its parts belong to; -1 for the baseplates' step
  std::span<const PlacedPart> parts;
};

class StepSink {
 public:
  virtual ~StepSink() = default;
  virtual void Step(const BuildStep& step) = 0;
};

// Takes the plan layer by layer and hands the sink its steps. Holds one
// layer (at most one part per stud); large, so best made on the heap.
class StepSplitter : public PlanSink {
 public:
  StepSplitter(const PlateCut& cut, StepSink& out);
  void BeginLayer(std::int32_t z) override;
  void Put(const PlacedPart& part) override;
  void EndLayer(std::int32_t z) override;

  std::uint64_t Steps() const { return number_; }

 private:
  static constexpr std::size_t kMaxLayerParts = 128 * 128;

  PlateCut cut_;
  StepSink& out_;
  std::uint64_t number_ = 0;
  std::size_t count_ = 0;
  std::array<PlacedPart, kMaxLayerParts> parts_{};
  std::array<std::uint32_t, kMaxLayerParts> keys_{};  // baseplate, then place along a curve
  std::array<std::uint16_t, kMaxLayerParts> order_{};
  std::array<PlacedPart, kMaxStepParts> step_{};
};

// Counts the steps without cutting them: takes repeated layers at once.
class StepCount : public PlanSink {
 public:
  explicit StepCount(const PlateCut& cut);
  void BeginLayer(std::int32_t z) override;
  void Put(const PlacedPart& part) override;
  void EndLayer(std::int32_t z) override;
  bool TakesRepeats() const override { return true; }
  void Repeat(std::span<const std::vector<PlacedPart>> period, std::uint64_t times) override;

  std::uint64_t Steps() const { return steps_; }

 private:
  std::uint64_t LayerSteps() const;

  PlateCut cut_;
  std::uint64_t steps_ = 0;
  bool baseplates_ = false;
  std::array<std::size_t, PlateCut::kMaxPlates> perPlate_{};
};

inline constexpr std::uint64_t kAllSteps = std::numeric_limits<std::uint64_t>::max();

// The model up to a step: hands on the parts of steps 1 to `last` only, a
// step at a time as a layer of its own, in the order they came.
class StepsUpTo : public StepSink {
 public:
  explicit StepsUpTo(PlanSink& out, std::uint64_t last = kAllSteps) : out_(out), last_(last) {}
  void Step(const BuildStep& step) override;

 private:
  PlanSink& out_;
  std::uint64_t last_;
};

// The build-ready model on its baseplates (see model/Baseplates.h) in steps:
// hands the sink each step with its number, which tells what the model is
// up to any step, and says how many there were.
std::uint64_t PlanSteps(const HeightGrid& grid, const Settings& settings, StepSink& sink,
                        SaveProgress* progress = nullptr);
// How many steps that makes, counted without cutting them.
std::uint64_t CountSteps(const HeightGrid& grid, const Settings& settings,
                         SaveProgress* progress = nullptr);

}  // namespace terrabrick
