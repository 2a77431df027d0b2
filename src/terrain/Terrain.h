#pragma once
// One landscape: the height grid, the turn's scratch copy and the random
// state, owned together so that nothing about a landscape is process-wide.

#include <cstdint>

#include "terrain/Generator.h"
#include "terrain/HeightGrid.h"
#include "terrain/RandomSource.h"

namespace terrabrick {

class Terrain {
 public:
  static constexpr float kStartDeviation = 1.0f;
  static constexpr int kTurnsToComeRound = 4;

  // Sets the random seed and generates; the same seed, smoothness and
  // Addition always give the same grid.
  void Generate(std::int32_t seed, bool Addition, float Smoothness) {
    random_.SetSeed(seed);
    GenerateHeights(grid_, random_, Addition, Smoothness, kStartDeviation);
    quarterTurns_ = 0;
  }
  void Turn() {
    QuarterTurn(grid_, scratch_);
    quarterTurns_ = (quarterTurns_ + 1) % kTurnsToComeRound;
  }
  // Quarter turns since the last generation (or since the start), 0..3: four
  // turns bring every cell back bit for bit.
  int QuarterTurns() const { return quarterTurns_; }

  const HeightGrid& Grid() const { return grid_; }
  HeightGrid& Grid() { return grid_; }
  RandomSource& Random() { return random_; }
  const RandomSource& Random() const { return random_; }

 private:
  HeightGrid grid_;
  HeightGrid scratch_;
  RandomSource random_;
  int quarterTurns_ = 0;
};

}  // namespace terrabrick
