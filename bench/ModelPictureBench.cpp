// The build-ready model drawn as bricks (RenderBuildReady) at 1024 x 768:
// the default model (seed 0) and the heaviest settings (block position 0,
// divisor 0.1, steepness 16; seeds 0 and 2747), beside the plan alone, so
// that the drawing's own share shows. Run one benchmark per process
// (--benchmark_filter) for its own peak memory.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "HeaviestSave.h"
#include "model/BuildPlan.h"
#include "render/BrickRenderer.h"
#include "render/ModelPicture.h"
#include "terrain/Terrain.h"

using namespace terrabrick;

namespace {

constexpr int kWidth = 1024, kHeight = 768;

void Picture(benchmark::State& state, const Settings& settings) {
  const auto terrain = std::make_unique<Terrain>();
  terrain->Generate(static_cast<std::int32_t>(state.range(0)), false, 1.0f);
  std::vector<std::uint32_t> argb(kWidth * kHeight);
  const auto renderer = std::make_unique<BrickRenderer>();
  for (auto _ : state)
    RenderBuildReady(terrain->Grid(), settings.params, settings.Colours(), *renderer, argb.data(), kWidth, kHeight,
                     kWidth * 4, 0xF0F0F0);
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
  PlanCounts counts;
  for (auto _ : state) counts = PlanBuildReady(terrain->Grid(), settings.params, settings.Colours(), settings.HollowModel(), nowhere);
  state.counters["parts"] = static_cast<double>(counts.parts);
  state.counters["layers"] = static_cast<double>(counts.layers);
}

void BM_ModelPictureDefault(benchmark::State& state) { Picture(state, Settings{}); }
void BM_PlanDefault(benchmark::State& state) { PlanOnly(state, Settings{}); }
void BM_ModelPictureHeaviest(benchmark::State& state) { Picture(state, HeaviestSettings()); }
void BM_PlanHeaviest(benchmark::State& state) { PlanOnly(state, HeaviestSettings()); }

}  // namespace

BENCHMARK(BM_ModelPictureDefault)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlanDefault)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ModelPictureHeaviest)->Arg(0)->Arg(2747)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PlanHeaviest)->Arg(0)->Arg(2747)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
