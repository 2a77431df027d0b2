#include "model/Steps.h"

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>

#include "model/Baseplates.h"
#include "model/BrickModel.h"
#include "model/PartCatalogue.h"
#include "terrain/Error.h"

namespace terrabrick {

namespace {

// Steps for `parts` parts of at most `most` each.
std::size_t StepsFor(std::size_t parts, std::size_t most) { return (parts + most - 1) / most; }

// The steps' bounds when `parts` parts are cut into steps of at most `most`,
// as even as can be.
template <typename Cut>
void ForEachCut(std::size_t parts, std::size_t most, Cut cut) {
  const std::size_t steps = StepsFor(parts, most);
  for (std::size_t k = 0; k < steps; ++k) cut(k * parts / steps, (k + 1) * parts / steps);
}

// The baseplates' layer: one step where it fits, else the baseplates and then
// their ties, each cut in steps of at most kMaxStepParts.
template <typename Cut>
void ForEachBaseplateStep(std::size_t plates, std::size_t ties, Cut cut) {
  if (plates + ties <= kMaxStepParts) {
    if (plates + ties > 0) cut(0, plates + ties);
    return;
  }
  ForEachCut(plates, kMaxStepParts, cut);
  ForEachCut(ties, kMaxStepParts, [&](std::size_t from, std::size_t to) { cut(plates + from, plates + to); });
}

// The place of (x, y) along a curve that fills the 32 x 32 baseplate in
// quarters within quarters: any stretch of it is a compact patch of studs.
std::uint32_t CurvePlace(std::uint32_t x, std::uint32_t y) {
  std::uint32_t d = 0;
  for (std::uint32_t half = PlateCut::kStuds / 2; half > 0; half /= 2) {
    const std::uint32_t rx = (x & half) ? 1 : 0, ry = (y & half) ? 1 : 0;
    d += half * half * ((3 * rx) ^ ry);
    if (ry == 0) {
      if (rx == 1) {
        x = PlateCut::kStuds - 1 - x;
        y = PlateCut::kStuds - 1 - y;
      }
      std::swap(x, y);
    }
  }
  return d;
}

void CheckPlates(const PlateCut& cut) {
  if (cut.across < 1 || cut.down < 1 || cut.Plates() > PlateCut::kMaxPlates)
    throw Error("The model's footprint is too large for building steps");
}

bool RowsThenColumns(const PlacedPart& a, const PlacedPart& b) {
  return std::tie(a.r, a.s) < std::tie(b.r, b.s);
}

}  // namespace

PlateCut PlateCut::OfBlockStep(std::int32_t blockStep) {
  const BlockSampling sampling(blockStep);
  const std::int32_t plates = (sampling.count + kStuds - 1) / kStuds;
  return {sampling.Last(), sampling.First(), plates, plates};
}

int PlateCut::PlateOf(const PlacedPart& part) const {
  // 64-bit: a hand-made or broken plan must not overflow on the way to the check.
  const std::int64_t a = std::int64_t{leftR} - part.r - part.rows + 1, d = std::int64_t{part.s} - topS;
  if (a < 0 || d < 0 || a >= std::int64_t{across} * kStuds || d >= std::int64_t{down} * kStuds)
    throw Error("Part at row " + std::to_string(part.r) + ", column " + std::to_string(part.s) +
                " lies outside the model's baseplates");
  return static_cast<int>(d / kStuds * across + a / kStuds);
}

StepSplitter::StepSplitter(const PlateCut& cut, StepSink& out) : cut_(cut), out_(out) {
  CheckPlates(cut);
}

void StepSplitter::BeginLayer(std::int32_t) { count_ = 0; }

void StepSplitter::Put(const PlacedPart& part) {
  if (count_ == kMaxLayerParts) throw Error("A layer of the plan has more parts than its baseplates have studs");
  parts_[count_] = part;
  ++count_;
}

void StepSplitter::EndLayer(std::int32_t z) {
  if (count_ == 0) return;  // nothing to build
  const std::span<const PlacedPart> layer(parts_.data(), count_);
  if (z == kBaseplateLayer) {
    // In the order laid: the baseplates, then their ties.
    const auto plates = static_cast<std::size_t>(
        std::find_if(layer.begin(), layer.end(), [](const PlacedPart& p) { return p.kind != kBaseplate; }) -
        layer.begin());
    ForEachBaseplateStep(plates, count_ - plates, [&](std::size_t from, std::size_t to) {
      out_.Step({++number_, z, -1, layer.subspan(from, to - from)});
    });
    return;
  }
  for (std::size_t k = 0; k < count_; ++k) {
    const PlacedPart& p = parts_[k];
    const auto plate = static_cast<std::uint32_t>(cut_.PlateOf(p));
    const auto x = static_cast<std::uint32_t>(cut_.leftR - p.r - p.rows + 1) % PlateCut::kStuds;
    const auto y = static_cast<std::uint32_t>(p.s - cut_.topS) % PlateCut::kStuds;
    keys_[k] = plate << 10 | CurvePlace(x, y);
    order_[k] = static_cast<std::uint16_t>(k);
  }
  // No two parts of a layer share a stud, so the keys differ: the order is
  // the same on every run.
  std::sort(order_.begin(), order_.begin() + static_cast<std::ptrdiff_t>(count_),
            [&](std::uint16_t a, std::uint16_t b) { return keys_[a] < keys_[b]; });
  for (std::size_t first = 0; first < count_;) {
    const std::uint32_t plate = keys_[order_[first]] >> 10;
    std::size_t end = first;
    while (end < count_ && keys_[order_[end]] >> 10 == plate) ++end;
    ForEachCut(end - first, kStepPartsAim, [&](std::size_t from, std::size_t to) {
      const auto size = static_cast<std::ptrdiff_t>(to - from);
      for (std::size_t k = from; k < to; ++k) step_[k - from] = parts_[order_[first + k]];
      std::sort(step_.begin(), step_.begin() + size, RowsThenColumns);
      out_.Step({++number_, z, static_cast<int>(plate),
                 std::span<const PlacedPart>(step_.data(), to - from)});
    });
    first = end;
  }
}

StepCount::StepCount(const PlateCut& cut) : cut_(cut) { CheckPlates(cut); }

void StepCount::BeginLayer(std::int32_t z) {
  baseplates_ = z == kBaseplateLayer;
  perPlate_.fill(0);
}

void StepCount::Put(const PlacedPart& part) {
  // The baseplates' layer: baseplates, then ties.
  ++perPlate_[baseplates_ ? (part.kind == kBaseplate ? 0 : 1) : static_cast<std::size_t>(cut_.PlateOf(part))];
}

void StepCount::EndLayer(std::int32_t) { steps_ += LayerSteps(); }

std::uint64_t StepCount::LayerSteps() const {
  std::uint64_t steps = 0;
  if (baseplates_) {
    ForEachBaseplateStep(perPlate_[0], perPlate_[1], [&](std::size_t, std::size_t) { ++steps; });
    return steps;
  }
  for (const std::size_t parts : perPlate_) steps += StepsFor(parts, kStepPartsAim);
  return steps;
}

void StepCount::Repeat(std::span<const std::vector<PlacedPart>> period, std::uint64_t times) {
  for (const std::vector<PlacedPart>& layer : period) {
    BeginLayer(layer.empty() ? 0 : layer.front().z);
    for (const PlacedPart& part : layer) Put(part);
    steps_ += times * LayerSteps();
  }
}

void StepsUpTo::Step(const BuildStep& step) {
  if (step.number > last_) return;
  out_.BeginLayer(step.z);
  for (const PlacedPart& part : step.parts) out_.Put(part);
  out_.EndLayer(step.z);
}

std::uint64_t PlanSteps(const HeightGrid& grid, const Settings& settings, StepSink& sink,
                        SaveProgress* progress) {
  const auto splitter =
      std::make_unique<StepSplitter>(PlateCut::OfBlockStep(settings.params.BlockStep()), sink);
  PlanOnBaseplates(grid, settings, *splitter, progress);
  return splitter->Steps();
}

std::uint64_t CountSteps(const HeightGrid& grid, const Settings& settings, SaveProgress* progress) {
  StepCount count(PlateCut::OfBlockStep(settings.params.BlockStep()));
  PlanOnBaseplates(grid, settings, count, progress);
  return count.Steps();
}

}  // namespace terrabrick
