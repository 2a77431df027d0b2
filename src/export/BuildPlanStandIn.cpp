// Stand-in for the build-ready planner until it lands: the 1 x 1 model
// (every column its own stack of bricks and plates), handed over layer by
// layer. Same layer order and part order as the real plan.

#include <algorithm>
#include <memory>
#include <vector>

#include "export/BrickModel.h"
#include "export/BuildPlan.h"
#include "export/LDrawPalette.h"
#include "export/PartCatalogue.h"

namespace terrabrick {

void PlanBuildReady(const HeightGrid& grid, const TerrainParams& params, PlanSink& sink,
                    SaveProgress* progress) {
  struct Column {
    std::int32_t H = -1, colour = 0;  // top plate unit; -1: no element
  };
  // The 1 x 1 model's columns, read off its elements.
  struct Columns : ElementSink {
    BlockSampling sampling;
    std::vector<Column> columns;
    LDrawColourMatcher matcher;
    explicit Columns(std::int32_t step)
        : sampling(step), columns(static_cast<std::size_t>(sampling.count) * sampling.count) {}
    void Put(const BrickElement& e) override {
      Column& c = columns[static_cast<std::size_t>(e.r - sampling.First()) * sampling.count +
                          (e.s - sampling.First())];
      c.H = std::max(c.H, e.z + e.Height() - 1);
      c.colour = matcher.Nearest(e.colour).code;
    }
  };
  const auto built = std::make_unique<Columns>(params.BlockStep());
  BuildBrickModel(grid, params, true, *built);
  const BlockSampling& sampling = built->sampling;
  const std::vector<Column>& columns = built->columns;
  std::int32_t top = -1;
  for (const Column& c : columns) top = std::max(top, c.H);
  // The part of column c whose bottom is at z, if any.
  const auto partAt = [](const Column& c, std::int32_t z) -> int {
    const std::int32_t bricks = c.H >= 0 ? c.H / 3 : 0;
    if (z < 3 * bricks) return z % 3 == 0 ? static_cast<int>(kBrick1x1) : -1;
    return z <= c.H ? static_cast<int>(kPlate1x1) : -1;
  };
  for (std::int32_t z = 0; z <= top; ++z) {
    if (std::none_of(columns.begin(), columns.end(),
                     [&](const Column& c) { return partAt(c, z) >= 0; }))
      continue;
    sink.BeginLayer(z);
    std::size_t k = 0;
    for (std::int32_t r = sampling.First(); r <= sampling.Last(); ++r)
      for (std::int32_t s = sampling.First(); s <= sampling.Last(); ++s, ++k)
        if (const int kind = partAt(columns[k], z); kind >= 0)
          sink.Put({static_cast<std::size_t>(kind), r, s, 1, 1, z, columns[k].colour});
    sink.EndLayer(z);
    if (progress) progress->Step(z + 1, top + 1);
  }
}

}  // namespace terrabrick
