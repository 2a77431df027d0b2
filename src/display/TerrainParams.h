#pragma once
// The terrain settings a command reads once at its start: how heights become
// levels, classes and colours, how coarsely the grid is sampled, and how tall
// the brick model stands. Each value's start value and range stand beside its
// setter, which enforces the range: every path (window, command line, save)
// sets the values through them.

#include <algorithm>
#include <cstdint>

#include "terrain/Arithmetic.h"
#include "terrain/HeightGrid.h"

namespace terrabrick {

class TerrainParams {
 public:
  // Water level and sand width: any 32-bit value.
  static constexpr std::int32_t kStartWaterLevel = 1;
  static constexpr std::int32_t kStartSandWidth = 20;
  // Flattening divisor: raised to kMinDivisor when below, then rounded to
  // single (0.1f).
  static constexpr float kStartDivisor = 1.0f;
  static constexpr Extended kMinDivisor =
      Extended::FromSignificand(0xCCCCCCCCCCCCCCCDu, -67);  // 0.1 rounded to extended
  // Steepness of the brick model: held within kMinSteepness..kMaxSteepness.
  static constexpr std::int32_t kStartSteepness = 10;
  static constexpr std::int32_t kMinSteepness = 1;
  static constexpr std::int32_t kMaxSteepness = 16;
  // Block position: step 2^position cells; outside 0..kMaxBlockPosition fails.
  static constexpr int kStartBlockPosition = 2;
  static constexpr int kMaxBlockPosition = 7;

  std::int32_t WaterLevel() const { return waterLevel_; }
  void SetWaterLevel(std::int32_t waterLevel) { waterLevel_ = waterLevel; }

  std::int32_t SandWidth() const { return sandWidth_; }
  void SetSandWidth(std::int32_t sandWidth) { sandWidth_ = sandWidth; }

  float Divisor() const { return divisor_; }
  // Rounded to single as stored; beyond the single range it fails with the
  // run time's overflow message and keeps the old value.
  void SetDivisor(Extended divisor) {
    StoreSingle(divisor_, std::max(divisor, kMinDivisor));
  }

  std::int32_t Steepness() const { return steepness_; }
  void SetSteepness(std::int32_t steepness) {
    steepness_ = std::clamp(steepness, kMinSteepness, kMaxSteepness);
  }

  int BlockPosition() const { return blockPosition_; }
  // Throws std::out_of_range outside 0..kMaxBlockPosition.
  void SetBlockPosition(int blockPosition);
  std::int32_t BlockStep() const { return PowersOfTwo[blockPosition_]; }

 private:
  std::int32_t waterLevel_ = kStartWaterLevel;
  std::int32_t sandWidth_ = kStartSandWidth;
  float divisor_ = kStartDivisor;
  std::int32_t steepness_ = kStartSteepness;
  int blockPosition_ = kStartBlockPosition;
};

}  // namespace terrabrick
