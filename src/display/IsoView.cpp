#include "display/IsoView.h"

namespace terrabrick {

std::int32_t ColumnHeight(const CellClass& cell, int blockPosition) {
  const int P = blockPosition;
  if (P > 1) return (cell.surfaceLevel & -PowersOfTwo[P]) / 3 + 1;
  if (cell.terrainClass == TerrainClass::Water) return cell.surfaceLevel / 3 + 1;
  return cell.surfaceLevel / 3;
}

std::optional<IsoColumn> PlanIsoPosition(const HeightGrid& grid, HeightRange range,
                                         const TerrainParams& params, int i, int j) {
  const CellClass cell = ClassifyCell(WalkCell(grid, i, j), range, params.WaterLevel(),
                                      params.SandWidth(), params.Divisor());
  // The step is a power of two: a multiple of it has no bits below it.
  if (((i | j) & (params.BlockStep() - 1)) != 0) return std::nullopt;
  // The walk's last row and column are the picture's two front edges.
  const bool edge = i == kInnerSize - 1 || j == kInnerSize - 1;
  return IsoColumn{edge ? kEdgeGrey : cell.colour, ColumnHeight(cell, params.BlockPosition()),
                   BlockLast(params.BlockPosition())};
}

}  // namespace terrabrick
