#include "display/MapView.h"

namespace terrabrick {

Colour MapCellColour(const HeightGrid& grid, HeightRange range, int i, int j) {
  // The map never flattens: divisor 1.
  return GreyColour(CellLevel(grid.at(i, j), range.Low, range.High, 1.0f));
}

}  // namespace terrabrick
