// The building steps cut from hand-made layers: every part once, in small
// steps of one baseplate, compact, the same whatever order the parts came in,
// and counted alike without being cut.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

#include "model/Baseplates.h"
#include "model/PartCatalogue.h"
#include "model/Steps.h"
#include "terrain/Error.h"

using namespace terrabrick;

namespace {

struct Recorded {
  std::uint64_t number;
  std::int32_t z;
  int plate;
  std::vector<PlacedPart> parts;
};

struct Recorder : StepSink {
  std::vector<Recorded> steps;
  void Step(const BuildStep& step) override {
    steps.push_back({step.number, step.z, step.plate, {step.parts.begin(), step.parts.end()}});
  }
};

struct Layer {
  std::int32_t z;
  std::vector<PlacedPart> parts;
};

std::vector<Recorded> Cut(const PlateCut& cut, const std::vector<Layer>& plan, bool reversed = false) {
  Recorder recorder;
  const auto splitter = std::make_unique<StepSplitter>(cut, recorder);
  for (const Layer& layer : plan) {
    splitter->BeginLayer(layer.z);
    std::vector<PlacedPart> parts = layer.parts;
    if (reversed) std::reverse(parts.begin(), parts.end());
    for (const PlacedPart& part : parts) splitter->Put(part);
    splitter->EndLayer(layer.z);
  }
  EXPECT_EQ(splitter->Steps(), recorder.steps.size());
  return recorder.steps;
}

std::uint64_t Count(const PlateCut& cut, const std::vector<Layer>& plan) {
  StepCount count(cut);
  for (const Layer& layer : plan) {
    count.BeginLayer(layer.z);
    for (const PlacedPart& part : layer.parts) count.Put(part);
    count.EndLayer(layer.z);
  }
  return count.Steps();
}

bool Before(const PlacedPart& a, const PlacedPart& b) {
  return std::tie(a.z, a.r, a.s, a.kind) < std::tie(b.z, b.r, b.s, b.kind);
}

bool Same(const PlacedPart& a, const PlacedPart& b) { return !Before(a, b) && !Before(b, a); }

// Every stud of the rectangle [r0, r1) x [s0, s1) at z covered by 1 x 1 plates,
// or by 2 x 2 plates where both sides are even.
std::vector<PlacedPart> Field(std::int32_t r0, std::int32_t s0, std::int32_t r1, std::int32_t s1,
                              std::int32_t z, std::int32_t side = 1) {
  const std::size_t kind = side == 1 ? kPlate1x1 : *FindPartKind(side, side, kPlatePlates);
  std::vector<PlacedPart> parts;
  for (std::int32_t r = r0; r < r1; r += side)
    for (std::int32_t s = s0; s < s1; s += side) parts.push_back({kind, r, s, side, side, z, 15});
  return parts;
}

const PlateCut kOne = PlateCut::OfBlockStep(4);   // 32 x 32 studs, r and s -16 .. 15
const PlateCut kFour = PlateCut::OfBlockStep(2);  // 64 x 64, -32 .. 31
const PlateCut kSmall = PlateCut::OfBlockStep(8);  // 16 x 16 on one baseplate

}  // namespace

TEST(Steps, CutLayersIntoSmallStepsOfOneBaseplate) {
  std::vector<PlacedPart> scattered = {{kPlate1x1, -16, -16, 1, 1, 0, 15},
                                       {kPlate1x1, 15, 15, 1, 1, 0, 15},
                                       {kPlate1x2, 0, 0, 1, 2, 0, 15}};
  struct Case {
    const char* name;
    PlateCut cut;
    std::vector<Layer> plan;
    std::uint64_t steps;
  };
  const Case cases[] = {
      {"one part", kOne, {{0, {{kPlate1x1, 0, 0, 1, 1, 0, 15}}}}, 1},
      {"three scattered parts", kOne, {{0, scattered}}, 1},
      {"26 parts: two steps of 13", kOne, {{0, Field(-16, -16, 10, -15, 0)}}, 2},
      {"a full baseplate of 1 x 1 plates", kOne, {{0, Field(-16, -16, 16, 16, 0)}}, 41},
      {"four full baseplates, then 2 x 2 plates", kFour,
       {{0, Field(-32, -32, 32, 32, 0)}, {1, Field(-32, -32, 32, 32, 1, 2)}}, 4 * 41 + 4 * 11},
      // Parts over a seam go with the baseplate of their top left stud on
      // the plans: 16 x 16, 16 x 15, 15 x 16 and 15 x 15 of them.
      {"parts over the seams", kFour, {{3, Field(-31, -31, 31, 31, 3, 2)}}, 11 + 10 + 10 + 9},
      {"a footprint smaller than its baseplate", kSmall, {{0, Field(-8, -8, 8, 8, 0)}}, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Recorded> steps = Cut(c.cut, c.plan);
    EXPECT_EQ(steps.size(), c.steps);
    EXPECT_EQ(Count(c.cut, c.plan), c.steps);
    std::vector<PlacedPart> given, cut;
    for (const Layer& layer : c.plan) given.insert(given.end(), layer.parts.begin(), layer.parts.end());
    int plate = -1;
    for (std::size_t k = 0; k < steps.size(); ++k) {
      const Recorded& step = steps[k];
      SCOPED_TRACE(testing::Message() << "step " << step.number);
      EXPECT_EQ(step.number, k + 1);
      ASSERT_FALSE(step.parts.empty());
      EXPECT_LE(step.parts.size(), kStepPartsAim);
      // The layer's baseplates in order, each cut as evenly as can be.
      if (k > 0 && steps[k - 1].z == step.z) {
        EXPECT_GE(step.plate, plate);
        if (steps[k - 1].plate == step.plate) {
          const std::size_t a = steps[k - 1].parts.size(), b = step.parts.size();
          EXPECT_LE(std::max(a, b) - std::min(a, b), 1u);
        }
      }
      plate = step.plate;
      std::int32_t across0 = 1 << 20, across1 = -(1 << 20), down0 = 1 << 20, down1 = -(1 << 20);
      std::int32_t studs = 0;
      for (std::size_t p = 0; p < step.parts.size(); ++p) {
        const PlacedPart& part = step.parts[p];
        EXPECT_EQ(part.z, step.z);
        EXPECT_EQ(c.cut.PlateOf(part), step.plate);
        if (p > 0) EXPECT_LT(std::tie(step.parts[p - 1].r, step.parts[p - 1].s), std::tie(part.r, part.s));
        across0 = std::min(across0, part.r), across1 = std::max(across1, part.r + part.rows);
        down0 = std::min(down0, part.s), down1 = std::max(down1, part.s + part.columns);
        studs += part.rows * part.columns;
      }
      // Near each other: a patch about as long as wide, not a strip across
      // the baseplate.
      if (step.parts.size() > 3) {
        const auto side = static_cast<std::int32_t>(std::ceil(std::sqrt(studs)));
        EXPECT_LE(std::max(across1 - across0, down1 - down0), 3 * side + 2);
      }
      cut.insert(cut.end(), step.parts.begin(), step.parts.end());
    }
    std::sort(given.begin(), given.end(), Before);
    std::sort(cut.begin(), cut.end(), Before);
    EXPECT_TRUE(std::equal(given.begin(), given.end(), cut.begin(), cut.end(), Same));
    // The same steps whatever order the layer's parts came in.
    const std::vector<Recorded> again = Cut(c.cut, c.plan, true);
    ASSERT_EQ(again.size(), steps.size());
    for (std::size_t k = 0; k < steps.size(); ++k)
      EXPECT_TRUE(std::equal(again[k].parts.begin(), again[k].parts.end(), steps[k].parts.begin(),
                             steps[k].parts.end(), Same));
  }
}

// The baseplates' layer is the first step, kept in the order laid; where
// sixteen baseplates and fifteen ties would make more than thirty parts, the
// ties take a second step.
TEST(Steps, BaseplatesComeFirstInStepsOfAtMostThirty) {
  for (const int ties : {0, 14, 15}) {
    SCOPED_TRACE(testing::Message() << ties << " ties");
    std::vector<PlacedPart> layer;
    for (std::int32_t i = 0; i < 4; ++i)
      for (std::int32_t j = 0; j < 4; ++j)
        layer.push_back({kBaseplate, -64 + 32 * i, -64 + 32 * j, 32, 32, 0, 1});
    for (int k = 0; k < ties; ++k) layer.push_back({kPlate1x2, -64 + k, -33, 1, 2, 0, 1});
    const std::vector<Layer> plan = {{kBaseplateLayer, layer}, {0, Field(-64, -64, -60, -60, 0)}};
    const PlateCut cut = PlateCut::OfBlockStep(1);
    const std::vector<Recorded> steps = Cut(cut, plan);
    const std::size_t first = (16 + ties <= kMaxStepParts) ? 1 : 2;
    ASSERT_EQ(steps.size(), first + 1);
    EXPECT_EQ(Count(cut, plan), steps.size());
    std::vector<PlacedPart> laid;
    for (std::size_t k = 0; k < first; ++k) {
      EXPECT_EQ(steps[k].plate, -1);
      EXPECT_LE(steps[k].parts.size(), kMaxStepParts);
      laid.insert(laid.end(), steps[k].parts.begin(), steps[k].parts.end());
    }
    EXPECT_TRUE(std::equal(laid.begin(), laid.end(), layer.begin(), layer.end(), Same));
    EXPECT_EQ(steps[first].z, 0);
  }
}

TEST(Steps, PartOffTheBaseplatesFails) {
  const std::vector<Layer> plan = {{0, {{kPlate1x1, 16, 0, 1, 1, 0, 15}}}};
  EXPECT_THROW(Cut(kOne, plan), Error);
  EXPECT_THROW(Count(kOne, plan), Error);
}
