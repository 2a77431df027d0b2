#pragma once
// The map: a grey top view of the inner block, 2 x 2 pixels per cell, grid
// rows laid out left to right and grid columns top to bottom. It shows each
// cell's unflattened level and ignores every other setting.

#include <cstdint>

#include "display/Classification.h"
#include "terrain/HeightGrid.h"

namespace terrabrick {

// Below 0 black, above 255 white, otherwise that grey.
constexpr Colour GreyColour(std::int32_t grey) {
  if (grey < 0) return 0x000000;
  if (grey > 255) return 0xFFFFFF;
  return MakeColour(grey, grey, grey);
}

// The colour of map cell (i, j); fails like CellLevel on a flat range.
Colour MapCellColour(const HeightGrid& grid, HeightRange range, int i, int j);

// Canvas: anything with SetPixel(x, y, colour), such as MapImage.
template <class Canvas>
void DrawMapCell(Canvas& map, const HeightGrid& grid, HeightRange range, int i, int j) {
  const Colour c = MapCellColour(grid, range, i, j);
  const int x = 2 * i;
  const int y = 2 * j;
  map.SetPixel(x, y, c);
  map.SetPixel(x + 1, y, c);
  map.SetPixel(x, y + 1, c);
  map.SetPixel(x + 1, y + 1, c);
}

}  // namespace terrabrick
