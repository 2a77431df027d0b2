#pragma once
// The random source: a 32-bit linear congruential generator (UniformDraw) and
// a sum-of-four approximation of a unit normal (GaussianSource). The update
// rule and the precision of every step are part of what makes a seed
// reproduce its landscape.

#include <cstdint>

#include "terrain/Arithmetic.h"

namespace terrabrick {

struct GaussConstants {
  std::int32_t GaussCount;
  float UniformSpan;
  float GaussOffset;  // sqrt(3 * GaussCount), rounded to single
  float GaussScale;   // (2 * GaussOffset) / (GaussCount * UniformSpan)
};

// Computed as the program does at start-up.
GaussConstants ComputeGaussConstants();

class RandomSource {
 public:
  RandomSource();

  // A signed seed enters with its bit pattern unchanged (-1 becomes 2^32 - 1).
  void SetSeed(std::int32_t seed) { seed_ = static_cast<std::uint32_t>(seed); }
  std::uint32_t RandomSeed() const { return seed_; }

  // Advances the seed one step; returns it scaled into [0, 1), exactly.
  // Inline: four of them make every Gaussian draw.
  Extended UniformDraw() {
    seed_ = seed_ * kMultiplier + 1u;  // wraps modulo 2^32
    return static_cast<Extended>(seed_) * kTwoToMinus32;
  }
  // Four uniform draws summed into a single, scaled to mean 0, variance 1.
  float GaussianSource();

  const GaussConstants& Constants() const { return constants_; }

 private:
  static constexpr std::uint32_t kMultiplier = 134775813u;  // 0x08088405
  static constexpr Extended kTwoToMinus32 = Extended::Exact(1, -32);

  std::uint32_t seed_ = 0;
  GaussConstants constants_;
};

}  // namespace terrabrick
