#include "display/Redraw.h"

namespace terrabrick {

void RedrawViews(const HeightGrid& grid, TerrainParams params, TerrainViews& views) {
  DrawViews(grid, params, views.face, views.map, views.iso);
}

}  // namespace terrabrick
