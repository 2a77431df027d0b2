#include "terrain/Generator.h"

#include "terrain/PowerOfHalf.h"

namespace terrabrick {

Extended SmoothnessFactor(float Smoothness) { return PowerOfHalf(Smoothness, 1); }

float DisplaceFromFour(RandomSource& random, float Deviation, float a, float b, float c, float d) {
  const float g = random.GaussianSource();
  const Extended t = static_cast<Extended>(g) * Deviation;
  Extended m = ((static_cast<Extended>(a) + b) + c) + d;
  m = m / 4;
  return StoreSingle(m + t);
}

float DisplaceFromThree(RandomSource& random, float Deviation, float a, float b, float c) {
  const float g = random.GaussianSource();
  const Extended t = static_cast<Extended>(g) * Deviation;
  const Extended m = ((static_cast<Extended>(a) + b) + c) / 3;
  return StoreSingle(m + t);
}

namespace {

constexpr int N = kLatticeSpan;

// One extra Gaussian offset on every cell of a pass (the Addition option).
void AddOffsets(HeightGrid& grid, RandomSource& random, float Deviation, int first, int step,
                int last) {
  for (int i = first; i <= last; i += step)
    for (int j = first; j <= last; j += step)
      StoreSingle(grid.at(i, j), static_cast<Extended>(random.GaussianSource()) * Deviation +
                                     grid.at(i, j));
}

}  // namespace

void GenerateHeights(HeightGrid& grid, RandomSource& random, bool Addition, float Smoothness,
                     float StartDeviation) {
  for (int i = 0; i < kInnerSize; ++i)
    for (int j = 0; j < kInnerSize; ++j) grid.at(i, j) = 0.0f;

  int stages = 0;
  while (PowersOfTwo[stages + 1] <= N + 1) ++stages;

  const Extended P = SmoothnessFactor(Smoothness);
  float Deviation = StartDeviation;
  StoreSingle(grid.at(0, 0), static_cast<Extended>(random.GaussianSource()) * Deviation);
  StoreSingle(grid.at(0, N), static_cast<Extended>(random.GaussianSource()) * Deviation);
  StoreSingle(grid.at(N, 0), static_cast<Extended>(random.GaussianSource()) * Deviation);
  StoreSingle(grid.at(N, N), static_cast<Extended>(random.GaussianSource()) * Deviation);

  int s = N;
  int h = N / 2;
  for (int stage = 1; stage <= stages; ++stage) {
    StoreSingle(Deviation, P * Deviation);

    for (int i = h; i <= N - h; i += s)  // centres
      for (int j = h; j <= N - h; j += s)
        grid.at(i, j) = DisplaceFromFour(random, Deviation, grid.at(i + h, j + h),
                                         grid.at(i + h, j - h), grid.at(i - h, j + h),
                                         grid.at(i - h, j - h));
    if (Addition) AddOffsets(grid, random, Deviation, h, s, N - h);

    StoreSingle(Deviation, P * Deviation);

    for (int i = h; i <= N - h; i += s) {  // border edge midpoints
      grid.at(i, 0) = DisplaceFromThree(random, Deviation, grid.at(i + h, 0), grid.at(i - h, 0),
                                        grid.at(i, h));
      grid.at(i, N) = DisplaceFromThree(random, Deviation, grid.at(i + h, N), grid.at(i - h, N),
                                        grid.at(i, N - h));
      grid.at(0, i) = DisplaceFromThree(random, Deviation, grid.at(0, i + h), grid.at(0, i - h),
                                        grid.at(h, i));
      grid.at(N, i) = DisplaceFromThree(random, Deviation, grid.at(N, i + h), grid.at(N, i - h),
                                        grid.at(N - h, i));
    }
    // Interior edge midpoints: first on centre rows, then on known rows.
    for (int pass = 0; pass < 2; ++pass) {
      const int firstRow = pass == 0 ? h : s;
      const int firstColumn = pass == 0 ? s : h;
      for (int i = firstRow; i <= N - h; i += s)
        for (int j = firstColumn; j <= N - h; j += s)
          grid.at(i, j) = DisplaceFromFour(random, Deviation, grid.at(i, j + h),
                                           grid.at(i, j - h), grid.at(i + h, j),
                                           grid.at(i - h, j));
    }
    if (Addition) {
      AddOffsets(grid, random, Deviation, 0, s, N);      // known points
      AddOffsets(grid, random, Deviation, h, s, N - h);  // centres again
    }
    s /= 2;
    h /= 2;
  }
}

}  // namespace terrabrick
