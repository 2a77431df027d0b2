#pragma once
// Filling the voids (no-data cells) of an elevation raster read into memory.

#include <cstdint>
#include <vector>

namespace terrabrick {

struct ElevationBuffer {
  int width = 0, height = 0;
  std::vector<float> metres;        // row after row, north first
  std::vector<std::uint8_t> known;  // 0 where the raster has no data

  float& at(int x, int y) { return metres[static_cast<std::size_t>(y) * width + x]; }
  bool Known(int x, int y) const { return known[static_cast<std::size_t>(y) * width + x] != 0; }
};

// A void (no-data cells joined side by side) whose rim is at least half sea
// (at or below 0 m), or that reaches the edge of the data from a shore whose
// mean height is at most 100 m, is sea and becomes 0 m; any other is filled
// from its rim
// inwards, each cell taking the mean of its known neighbours. Returns false
// when the buffer holds no data at all.
bool FillVoids(ElevationBuffer& buffer);

}  // namespace terrabrick
