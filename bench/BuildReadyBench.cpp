// The build-ready model at the heaviest settings (block position 0, divisor
// 0.1, steepness 16; seeds 0 and 2747, the latter the heaviest of seeds
// 0..2999), solid and hollow, planned and written as LDraw through
// SaveModel, beside the LGO save of the same landscape and settings. Target: at most twice the LGO
// save's time, at most 64 MiB peak memory whatever the height. Run one
// benchmark per process (--benchmark_filter) for its own peak memory.
//
// Files go to $TERRABRICK_BENCH_DIR, or /tmp; each is removed afterwards.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "HeaviestSave.h"
#include "formats/ModelExport.h"
#include "model/Baseplates.h"
#include "model/PlanSummary.h"
#include "terrain/Terrain.h"

using namespace terrabrick;

namespace {

void Save(benchmark::State& state, ModelFormat format, const char* name, bool hollow = false) {
  Terrain terrain;
  terrain.Generate(static_cast<std::int32_t>(state.range(0)), false, 1.0f);
  const std::string path = BenchPath(name);
  Settings settings = HeaviestSettings();
  settings.hollow = hollow;
  for (auto _ : state) SaveModel(terrain.Grid(), settings, format, path);
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
  std::filesystem::remove(path);
  state.counters["peak_RSS_MiB"] = PeakRssMiB();
  if (format == ModelFormat::BuildReadyLDraw) {
    PlanSummary summary;
    const PlanCounts counts = PlanOnBaseplates(terrain.Grid(), settings, summary).plan;
    state.counters["parts"] = static_cast<double>(counts.parts);
    state.counters["pieces"] = static_cast<double>(counts.pieces);
    state.counters["layers"] = static_cast<double>(counts.layers);
  }
}

void BM_LgoSaveHeaviest(benchmark::State& state) {
  Save(state, ModelFormat::Lgo, "terrabrick-bench-heaviest.lgo");
}

void BM_BuildReadyLDrawHeaviest(benchmark::State& state) {
  Save(state, ModelFormat::BuildReadyLDraw, "terrabrick-bench-heaviest-ready.ldr");
}

void BM_BuildReadyLDrawHeaviestHollow(benchmark::State& state) {
  Save(state, ModelFormat::BuildReadyLDraw, "terrabrick-bench-heaviest-hollow.ldr", true);
}

}  // namespace

BENCHMARK(BM_LgoSaveHeaviest)->Arg(0)->Arg(2747)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_BuildReadyLDrawHeaviest)->Arg(0)->Arg(2747)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_BuildReadyLDrawHeaviestHollow)->Arg(0)->Arg(2747)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
