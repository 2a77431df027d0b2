#pragma once
// The terrain settings a command reads once at its start.

#include <cstdint>

#include "terrain/HeightGrid.h"

namespace terrabrick {

struct TerrainParams {
  static constexpr float kMinDivisor = 0.1f;
  static constexpr std::int32_t kMinSteepness = 1;
  static constexpr std::int32_t kMaxSteepness = 16;
  static constexpr int kMaxBlockPosition = 7;

  std::int32_t waterLevel = 1;
  std::int32_t sandWidth = 20;
  float divisor = 1.0f;          // flattening divisor, at least 0.1
  std::int32_t steepness = 10;   // 1..16, read by the export only
  int blockPosition = 2;         // 0..7

  std::int32_t BlockStep() const { return PowersOfTwo[blockPosition]; }
  // Save divides the surface level by this: 16 at steepness 1, 1 at 16.
  std::int32_t HeightDivisor() const { return 17 - steepness; }
};

}  // namespace terrabrick
