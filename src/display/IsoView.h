#pragma once
// The isometric view: the grid thinned to one column per s x s block, seen
// obliquely from above. Each drawn position is a diamond of one-pixel
// vertical lines in its cell's colour; later positions are nearer and are
// drawn over earlier ones.

#include <cstdint>
#include <optional>

#include "display/Classification.h"
#include "display/TerrainParams.h"
#include "terrain/HeightGrid.h"

namespace terrabrick {

struct IsoPoint {
  int x;
  int y;
};

// The height of the cell that walk position (i, j) shows: the walk runs the
// grid's rows mirrored. The brick model samples through this too, so that
// each column stands where the view draws it.
inline float WalkCell(const HeightGrid& grid, int i, int j) {
  return grid.at(kInnerSize - 1 - i, j);
}

// Where walk position (i, j) stands: one pixel right and half down per
// column, one pixel left and half down per walk row.
constexpr IsoPoint IsoBasePoint(int i, int j) { return {150 - i + j, (i + j) / 2 + 100}; }

// The highest block offset of a diamond at a block position: s - 1 for
// s <= 2, s - 2 for larger blocks (s the block step).
constexpr int BlockLast(int blockPosition) {
  const int P = blockPosition;
  return P <= 1 ? PowersOfTwo[P] - 1 : PowersOfTwo[P] - 2;
}

// Column height in pixels. Up to s = 2: water W div 3 + 1, land L div 3.
// Larger blocks round the surface level down to a multiple of s first (toward
// minus infinity for negative levels) and add 1 for water and land alike.
std::int32_t ColumnHeight(const CellClass& cell, int blockPosition);

struct IsoColumn {
  Colour colour;
  std::int32_t n;  // height in pixels; negative runs downward
  int last;
};

// Classifies the cell WalkCell(i, j) (every position is
// classified, drawn or not, so its errors arise here) and says what position
// (i, j) draws; nothing when i or j is not a multiple of the block step.
std::optional<IsoColumn> PlanIsoPosition(const HeightGrid& grid, HeightRange range,
                                         const TerrainParams& params, int i, int j);

// Canvas: anything with VerticalLine(x, y, yEnd, colour), such as IsoImage.
// Lines run in (k, l) order, k outer; |y| stays below a thousand and |n|
// below 2^31 / 3 + 1, so y - n cannot overflow.
template <class Canvas>
void DrawIsoColumn(Canvas& iso, int i, int j, const IsoColumn& column) {
  const IsoPoint base = IsoBasePoint(i, j);
  for (int k = 0; k <= column.last; ++k) {
    for (int l = 0; l <= column.last; ++l) {
      const int x = base.x - k + l;
      const int y = base.y + (k + l) / 2;
      iso.VerticalLine(x, y, y - column.n, column.colour);
    }
  }
}

}  // namespace terrabrick
