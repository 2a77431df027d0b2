#pragma once
// What the save benchmarks share: the heaviest settings the window allows
// (block position 0, Fill on, divisor 0.1, steepness 16), where their files
// go ($TERRABRICK_BENCH_DIR, or /tmp) and the process's peak memory.

#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "model/Settings.h"

namespace terrabrick {

inline std::string BenchPath(const char* name) {
  const char* folder = std::getenv("TERRABRICK_BENCH_DIR");
  return (std::filesystem::path(folder && *folder ? folder : "/tmp") / name).string();
}

inline Settings HeaviestSettings() {
  Settings settings;
  settings.params.SetBlockPosition(0);
  settings.params.SetDivisor(0.1f);
  settings.params.SetSteepness(16);
  settings.fill = true;
  return settings;
}

inline double PeakRssMiB() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace terrabrick
