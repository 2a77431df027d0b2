// One full redraw (map and isometric view) at every block position, beside a
// baseline that only stores as many pixels as the redraw writes.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "display/Redraw.h"
#include "terrain/Terrain.h"

using namespace terrabrick;

// Counts every allocation of the benchmark program, to show a redraw makes none.
// GCC takes the malloc/free pair below for a mismatch once it is inlined.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr Colour kFace = 0xF0F0F0;

// Counts the pixels a canvas of W x H would store, clipping as the image does.
template <int W, int H>
struct PixelCounter {
  std::int64_t pixels = 0;
  void Fill(Colour) { pixels += W * H; }
  void SetPixel(int x, int y, Colour) { pixels += x >= 0 && x < W && y >= 0 && y < H; }
  void VerticalLine(int x, int y, int yEnd, Colour) {
    if (x >= 0 && x < W) pixels += ClipLineRows(y, yEnd, H).Count();
  }
};

const Terrain& Landscape() {
  static const Terrain terrain = [] {
    Terrain t;
    t.Generate(7, false, 1.0f);
    return t;
  }();
  return terrain;
}

TerrainParams AtPosition(int P) {
  TerrainParams params;
  params.SetBlockPosition(P);
  return params;
}

std::int64_t PixelsWritten(int P) {
  PixelCounter<MapImage::kWidth, MapImage::kHeight> map;
  PixelCounter<IsoImage::kWidth, IsoImage::kHeight> iso;
  DrawViews(Landscape().Grid(), AtPosition(P), kFace, map, iso);
  return map.pixels + iso.pixels;
}

void BM_Redraw(benchmark::State& state) {
  const int P = static_cast<int>(state.range(0));
  static TerrainViews views(kFace);
  const HeightGrid& grid = Landscape().Grid();
  const long before = allocations;
  RedrawViews(grid, AtPosition(P), views);
  state.counters["allocations"] = static_cast<double>(allocations - before);
  for (auto _ : state) {
    RedrawViews(grid, AtPosition(P), views);
    benchmark::ClobberMemory();
  }
  state.counters["pixels"] = static_cast<double>(PixelsWritten(P));
}

void BM_PixelStoresOnly(benchmark::State& state) {
  const std::int64_t count = PixelsWritten(static_cast<int>(state.range(0)));
  static IsoImage image(kFace);
  Colour* pixels = const_cast<Colour*>(image.Data());
  constexpr std::int64_t kSize = IsoImage::kWidth * IsoImage::kHeight;
  for (auto _ : state) {
    Colour colour = 0;
    for (std::int64_t done = 0; done < count; done += kSize) {
      const std::int64_t chunk = std::min(kSize, count - done);
      for (std::int64_t n = 0; n < chunk; ++n) pixels[n] = colour;
      ++colour;
      benchmark::ClobberMemory();
    }
  }
  state.counters["pixels"] = static_cast<double>(count);
}

// The same count stored one pixel at a time, down the columns as the lines
// run, through the image's clipped store.
void BM_PixelStoresByColumn(benchmark::State& state) {
  const std::int64_t count = PixelsWritten(static_cast<int>(state.range(0)));
  static IsoImage image(kFace);
  for (auto _ : state) {
    std::int64_t left = count;
    for (Colour colour = 0; left > 0; ++colour) {
      for (int x = 0; x < IsoImage::kWidth && left > 0; ++x)
        for (int y = 0; y < IsoImage::kHeight && left > 0; ++y, --left)
          image.SetPixel(x, y, colour);
      benchmark::ClobberMemory();
    }
  }
  state.counters["pixels"] = static_cast<double>(count);
}

// The floor under every redraw: each position's two levels in extended
// precision (the map cell and the mirrored cell), with no drawing at all.
void BM_LevelsOnly(benchmark::State& state) {
  const HeightGrid& grid = Landscape().Grid();
  const TerrainParams params;
  for (auto _ : state) {
    const HeightRange range = ScanHeightRange(grid);
    std::int64_t sum = 0;
    for (int i = 0; i < kInnerSize; ++i)
      for (int j = 0; j < kInnerSize; ++j)
        sum += CellLevel(grid.at(i, j), range.Low, range.High, 1.0f) +
               CellLevel(grid.at(kInnerSize - 1 - i, j), range.Low, range.High, params.Divisor());
    benchmark::DoNotOptimize(sum);
  }
}

}  // namespace

BENCHMARK(BM_Redraw)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PixelStoresOnly)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PixelStoresByColumn)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelsOnly)->Unit(benchmark::kMicrosecond);
