// The build-ready model drawn as bricks (RenderBuildReady) at 1024 x 768 and
// at the window's size: the default model (seed 0) and the heaviest settings
// (block position 0, divisor 0.1, steepness 16; seeds 0 and 2747), beside the
// plan on baseplates alone, so that the drawing's own share shows. The
// window's picture should be current within 150 ms of a click at the default
// settings. Run one benchmark per process (--benchmark_filter) for its own
// peak memory.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "HeaviestSave.h"
#include "model/Baseplates.h"
#include "render/BrickRenderer.h"
#include "render/ModelPicture.h"
#include "terrain/Terrain.h"

using namespace terrabrick;

namespace {

constexpr PictureSize kLarge{1024, 768};
constexpr PictureSize kWindow{400, 300};  // the window's third view

void Picture(benchmark::State& state, const Settings& settings, PictureSize size) {
  const auto terrain = std::make_unique<Terrain>();
  terrain->Generate(static_cast<std::int32_t>(state.range(0)), false, 1.0f);
  std::vector<std::uint32_t> argb(static_cast<std::size_t>(size.width) * size.height);
  const auto renderer = std::make_unique<BrickRenderer>();
  for (auto _ : state)
    RenderBuildReady(terrain->Grid(), settings, *renderer, argb.data(), size.width, size.height,
                     size.width * 4, kModelPictureBackground);
  state.counters["peak_RSS_MiB"] = PeakRssMiB();
}

void PlanOnly(benchmark::State& state, const Settings& settings) {
  const auto terrain = std::make_unique<Terrain>();
  terrain->Generate(static_cast<std::int32_t>(state.range(0)), false, 1.0f);
  struct : PlanSink {
    void BeginLayer(std::int32_t) override {}
    void Put(const PlacedPart&) override {}
    void EndLayer(std::int32_t) override {}
  } nowhere;
  BaseplateCounts counts;
  for (auto _ : state) counts = PlanOnBaseplates(terrain->Grid(), settings, nowhere);
  state.counters["parts"] = static_cast<double>(counts.plan.parts);
  state.counters["layers"] = static_cast<double>(counts.plan.layers);
}

void BM_ModelPictureDefault(benchmark::State& state) { Picture(state, Settings{}, kLarge); }
void BM_WindowPictureDefault(benchmark::State& state) { Picture(state, Settings{}, kWindow); }
void BM_PlanDefault(benchmark::State& state) { PlanOnly(state, Settings{}); }
void BM_ModelPictureHeaviest(benchmark::State& state) { Picture(state, HeaviestSettings(), kLarge); }
void BM_WindowPictureHeaviest(benchmark::State& state) { Picture(state, HeaviestSettings(), kWindow); }
void BM_PlanHeaviest(benchmark::State& state) { PlanOnly(state, HeaviestSettings()); }

}  // namespace

BENCHMARK(BM_ModelPictureDefault)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WindowPictureDefault)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlanDefault)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ModelPictureHeaviest)->Arg(0)->Arg(2747)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_WindowPictureHeaviest)->Arg(0)->Arg(2747)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PlanHeaviest)->Arg(0)->Arg(2747)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
