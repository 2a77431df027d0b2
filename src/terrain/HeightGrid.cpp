#include "terrain/HeightGrid.h"

namespace terrabrick {

HeightRange ScanHeightRange(const HeightGrid& grid) {
  HeightRange range{99999.0f, -99999.0f};
  for (int i = 0; i < kInnerSize; ++i) {
    for (int j = 0; j < kInnerSize; ++j) {
      const float v = grid.at(i, j);
      if (v < range.Low) range.Low = v;
      if (v > range.High) range.High = v;
    }
  }
  return range;
}

void QuarterTurn(HeightGrid& grid, HeightGrid& scratch) {
  scratch = grid;
  for (int i = 0; i < kInnerSize; ++i)
    for (int j = 0; j < kInnerSize; ++j) grid.at(i, j) = scratch.at(j, kInnerSize - 1 - i);
}

}  // namespace terrabrick
