#pragma once
// The raw height grid for other tools: all 130 x 130 cells, row after row,
// each as a float32 in little-endian byte order (67,600 bytes).

#include "io/SafeFile.h"
#include "terrain/HeightGrid.h"

namespace terrabrick {

inline constexpr std::size_t kHeightsFileSize = sizeof(float) * kGridStride * kGridStride;

void WriteHeights(const HeightGrid& grid, SafeFile& file);

}  // namespace terrabrick
