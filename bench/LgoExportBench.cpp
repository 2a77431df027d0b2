// The heaviest LGO export the settings allow (block position 0, Fill on,
// divisor 0.1, steepness 16, a field lying almost wholly below zero) through
// SaveModel, beside a plain write of the same number of bytes in large blocks
// to the same folder with the same fsync. Target: within 1.5x of the plain
// write, with memory that does not grow with the file.
//
// Files go to $TERRABRICK_BENCH_DIR, or /tmp; each is removed afterwards.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/LgoWriter.h"
#include "HeaviestSave.h"
#include "formats/ModelExport.h"
#include "terrain/Terrain.h"

using namespace terrabrick;

namespace {

// Of seeds 0..2999 at smoothness 1 without Addition, the one with the most lines.
constexpr std::int32_t kHeaviestSeed = 2747;
constexpr std::size_t kBlock = 1 << 20;

struct ByteCounter : ElementSink {
  std::size_t bytes = 0;
  void Put(const BrickElement& element) override {
    char line[kMaxLgoLine];
    bytes += FormatLgoLine(element, line);
  }
};

std::size_t HeaviestModelBytes(const Terrain& terrain) {
  ByteCounter counter;
  BuildBrickModel(terrain.Grid(), HeaviestSettings().params, true, counter);
  return counter.bytes;
}

void BM_LgoExportHeaviest(benchmark::State& state) {
  Terrain terrain;
  terrain.Generate(kHeaviestSeed, false, 1.0f);
  const std::string path = BenchPath("terrabrick-bench-heaviest.lgo");
  const double rssBefore = PeakRssMiB();
  for (auto _ : state) SaveModel(terrain.Grid(), HeaviestSettings(), ModelFormat::Lgo, path);
  const auto bytes = std::filesystem::file_size(path);
  std::filesystem::remove(path);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["peak_RSS_MiB"] = PeakRssMiB();
  state.counters["RSS_growth_MiB"] = PeakRssMiB() - rssBefore;
}

void BM_PlainWriteSameBytes(benchmark::State& state) {
  Terrain terrain;
  terrain.Generate(kHeaviestSeed, false, 1.0f);
  const std::size_t bytes = HeaviestModelBytes(terrain);
  const std::string path = BenchPath("terrabrick-bench-plain.bin");
  const std::vector<char> block(kBlock, 'B');
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
      state.SkipWithError("cannot create the file");
      break;
    }
    for (std::size_t left = bytes; left > 0;) {
      const ssize_t n = ::write(fd, block.data(), std::min(left, kBlock));
      if (n <= 0) break;
      left -= static_cast<std::size_t>(n);
    }
    ::fsync(fd);
    ::close(fd);
  }
  std::filesystem::remove(path);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}

}  // namespace

BENCHMARK(BM_PlainWriteSameBytes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_LgoExportHeaviest)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
