#include "display/Redraw.h"

#include <stdexcept>

namespace terrabrick {

void RedrawViews(const HeightGrid& grid, TerrainParams params, TerrainViews& views) {
  if (params.blockPosition < 0 || params.blockPosition > TerrainParams::kMaxBlockPosition)
    throw std::out_of_range("block position outside 0..7");
  DrawViews(grid, params, views.face, views.map, views.iso);
}

}  // namespace terrabrick
