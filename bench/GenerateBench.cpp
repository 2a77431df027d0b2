// GenerateHeights beside a baseline that only makes the same number of
// GaussianSource draws: the generator's own work should stay within 1.5x of
// its draws. Each build measures its own extended arithmetic (the label
// names it): the SoftFloat build (TERRABRICK_SOFTFLOAT=ON) should stay
// within 10x of the x87 one.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "display/Classification.h"
#include "terrain/Terrain.h"

using namespace terrabrick;

namespace {

constexpr std::int32_t kSeed = 12345;

// Counts the Gaussian draws of one generation by replaying the random source
// from the same seed until it reaches the state the generation left.
std::int64_t CountGaussianDraws(bool Addition) {
  Terrain terrain;
  terrain.Generate(kSeed, Addition, 1.0f);
  RandomSource replay;
  replay.SetSeed(kSeed);
  std::int64_t draws = 0;
  while (replay.RandomSeed() != terrain.Random().RandomSeed() && draws < 1000000) {
    replay.GaussianSource();
    ++draws;
  }
  return draws;
}

void BM_GenerateHeights(benchmark::State& state) {
  const bool Addition = state.range(0) != 0;
  Terrain terrain;
  for (auto _ : state) {
    terrain.Generate(kSeed, Addition, 1.0f);
    benchmark::DoNotOptimize(terrain.Grid().cells.data());
    benchmark::ClobberMemory();
  }
  state.counters["draws"] = static_cast<double>(CountGaussianDraws(Addition));
  state.SetLabel(kExtendedImplementation);
}

void BM_GaussianDrawsOnly(benchmark::State& state) {
  const std::int64_t draws = CountGaussianDraws(state.range(0) != 0);
  RandomSource random;
  for (auto _ : state) {
    random.SetSeed(kSeed);
    for (std::int64_t n = 0; n < draws; ++n) benchmark::DoNotOptimize(random.GaussianSource());
  }
  state.counters["draws"] = static_cast<double>(draws);
  state.SetLabel(kExtendedImplementation);
}

// The levels of one redraw: every inner cell through CellLevel.
void BM_CellLevels(benchmark::State& state) {
  Terrain terrain;
  terrain.Generate(kSeed, false, 1.0f);
  const HeightRange range = ScanHeightRange(terrain.Grid());
  for (auto _ : state) {
    std::int32_t sum = 0;
    for (int i = 0; i < kInnerSize; ++i)
      for (int j = 0; j < kInnerSize; ++j) sum += CellLevel(terrain.Grid().at(i, j), range.Low, range.High, 1.0f);
    benchmark::DoNotOptimize(sum);
  }
  state.SetLabel(kExtendedImplementation);
}

}  // namespace

BENCHMARK(BM_GenerateHeights)->ArgName("Addition")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GaussianDrawsOnly)->ArgName("Addition")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CellLevels)->Unit(benchmark::kMicrosecond);
