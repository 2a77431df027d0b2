// Stand-in for the build-ready planner until it lands: the 1 x 1 model
// (every column its own stack of bricks and plates), handed over layer by
// layer. Same layer order and part order as the real plan.

#include <algorithm>
#include <vector>

#include "export/BrickModel.h"
#include "export/BuildPlan.h"
#include "export/LDrawPalette.h"
#include "export/PartCatalogue.h"

namespace terrabrick {

void PlanBuildReady(const HeightGrid& grid, const TerrainParams& params, PlanSink& sink,
                    SaveProgress* progress) {
  struct Column {
    std::int32_t H, colour;
  };
  const HeightRange range = ScanHeightRange(grid);
  const BlockSampling sampling(params.BlockStep());
  std::vector<Column> columns;
  LDrawColourMatcher matcher;
  std::int32_t top = -1;
  for (std::int32_t r = sampling.First(); r <= sampling.Last(); ++r)
    for (std::int32_t s = sampling.First(); s <= sampling.Last(); ++s) {
      const CellClass cell = ClassifyCell(grid.at(sampling.GridRow(r), sampling.GridColumn(s)),
                                          range, params.waterLevel, params.sandWidth,
                                          params.divisor);
      const std::int32_t H = CheckedDiv(cell.SurfaceLevel, params.HeightDivisor());
      columns.push_back({H, matcher.Nearest(cell.colour).code});
      top = std::max(top, H);
    }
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
