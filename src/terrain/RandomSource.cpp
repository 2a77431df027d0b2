#include "terrain/RandomSource.h"

namespace terrabrick {

GaussConstants ComputeGaussConstants() {
  GaussConstants c{};
  c.GaussCount = 4;
  c.UniformSpan = 1.0f;
  c.GaussOffset = StoreSingle(Sqrt(Extended(c.GaussCount * 3)));
  const Extended numerator = Extended(2) * c.GaussOffset;
  const Extended denominator = static_cast<Extended>(c.GaussCount) * c.UniformSpan;
  c.GaussScale = StoreSingle(Divide(numerator, denominator));
  return c;
}

RandomSource::RandomSource() : constants_(ComputeGaussConstants()) {}

float RandomSource::GaussianSource() {
  // A single, as stored after each draw.
  Extended sum = Extended(0.0f);
  for (std::int32_t n = 0; n < constants_.GaussCount; ++n) sum = RoundToSingle(UniformDraw() + sum);
  return StoreSingle(static_cast<Extended>(constants_.GaussScale) * sum - constants_.GaussOffset);
}

}  // namespace terrabrick
