// The building instructions: the default model's booklet (target: under 2 s)
// and the heaviest settings' (seed 2747, block position 0, divisor 0.1,
// steepness 16), reported as pages per second with file size and memory.
// The heaviest booklet takes minutes: run it alone with
// --benchmark_filter=Heaviest.
//
// Files go to $TERRABRICK_BENCH_DIR, or /tmp; each is removed afterwards.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>

#include "HeaviestSave.h"
#include "booklet/InstructionsWriter.h"
#include "terrain/Terrain.h"

using namespace terrabrick;

namespace {

constexpr std::int32_t kHeaviestSeed = 2747;

// As pdfinfo reads it (poppler-utils, installed by the set-up script).
int PagesOf(const std::string& path) {
  FILE* pipe = ::popen(("pdfinfo '" + path + "'").c_str(), "r");
  if (!pipe) return -1;
  char line[256];
  int pages = -1;
  while (std::fgets(line, sizeof line, pipe))
    if (std::strncmp(line, "Pages:", 6) == 0) pages = std::atoi(line + 6);
  ::pclose(pipe);
  return pages;
}

void Booklet(benchmark::State& state, std::int32_t seed, const Settings& settings,
             const char* name) {
  const auto terrain = std::make_unique<Terrain>();
  terrain->Generate(seed, false, 1.0f);
  const std::string path = BenchPath(name);
  const double rssBefore = PeakRssMiB();
  for (auto _ : state) {
    SafeFile file(path);
    WriteInstructions(terrain->Grid(), settings, file);
    file.Commit();
  }
  state.counters["peak_RSS_MiB"] = PeakRssMiB();
  state.counters["RSS_growth_MiB"] = PeakRssMiB() - rssBefore;
  const int pages = PagesOf(path);
  state.counters["pages"] = pages;
  state.counters["pages_per_s"] =
      benchmark::Counter(static_cast<double>(pages) * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
  std::filesystem::remove(path);
}

void BM_InstructionsDefault(benchmark::State& state) {
  Booklet(state, 0, Settings{}, "terrabrick-bench-default.pdf");
}

void BM_InstructionsHeaviest(benchmark::State& state) {
  Settings settings = HeaviestSettings();
  settings.seedText = std::to_string(kHeaviestSeed);
  settings.maxPages = std::numeric_limits<int>::max();  // about 54,000 pages, asked for
  Booklet(state, kHeaviestSeed, settings, "terrabrick-bench-heaviest.pdf");
}

}  // namespace

BENCHMARK(BM_InstructionsDefault)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_InstructionsHeaviest)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
