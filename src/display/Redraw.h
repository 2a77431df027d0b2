#pragma once
// The redraw sequence: scan the height range, clear the isometric image, then
// one walk over the cells drawing the map cell and the isometric column of
// each position. Both pictures are retained so a window can repaint them.

#include "display/Image.h"
#include "display/IsoView.h"
#include "display/MapView.h"
#include "display/TerrainParams.h"
#include "terrain/HeightGrid.h"

namespace terrabrick {

struct TerrainViews {
  // Undrawn pixels hold the window's face colour (the CLI uses 0xF0F0F0).
  explicit TerrainViews(Colour faceColour) : face(faceColour), map(faceColour), iso(faceColour) {}

  Colour face;
  MapImage map;
  IsoImage iso;
};

// Fails like the walk it is: a flat grid at the first cell (iso cleared, map
// untouched); any later error leaves what was drawn up to that position.
// params is the one reading of the settings for this command.
void RedrawViews(const HeightGrid& grid, TerrainParams params, TerrainViews& views);

// The sequence itself, on any canvases with the images' drawing operations
// (Fill, SetPixel, VerticalLine), so that it can also be measured.
template <class MapCanvas, class IsoCanvas>
void DrawViews(const HeightGrid& grid, const TerrainParams& params, Colour face, MapCanvas& map,
               IsoCanvas& iso) {
  const HeightRange range = ScanHeightRange(grid);
  iso.Fill(face);
  for (int i = 0; i < kInnerSize; ++i) {
    for (int j = 0; j < kInnerSize; ++j) {
      DrawMapCell(map, grid, range, i, j);
      if (const auto column = PlanIsoPosition(grid, range, params, i, j))
        DrawIsoColumn(iso, i, j, *column);
    }
  }
}

}  // namespace terrabrick
