#pragma once
// The redraw sequence: scan the height range, clear the isometric image, then
// one walk over the cells drawing the map cell and the isometric column of
// each position. Both pictures are retained so a window can repaint them.

#include "display/Image.h"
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
void RedrawViews(const HeightGrid& grid, const TerrainParams& params, TerrainViews& views);

}  // namespace terrabrick
