// The golden digest list: thousands of generations, each with a digest of its
// grid, the random seed it ends with and its error, plus a digest of the
// levels the map would classify. "write FILE" records them from this build;
// "check FILE" reruns every line and reports each difference. The list was
// written by the x87 build, so every other build must reproduce it exactly.

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "display/Classification.h"
#include "terrain/Generator.h"
#include "terrain/HeightGrid.h"
#include "terrain/RandomSource.h"

using namespace terrabrick;

namespace {

constexpr int kCases = 2000;

struct Case {
  std::int32_t seed;
  float Smoothness;
  bool Addition;
};

struct Outcome {
  std::uint64_t gridDigest;
  std::uint32_t RandomSeed;
  std::string error;
  std::uint64_t levelsDigest;
  std::string levelsError;
};

// FNV-1a over 32-bit words taken least significant byte first, so the digest
// does not depend on the machine's byte order.
struct Digest {
  std::uint64_t value = 0xcbf29ce484222325u;
  void Add(std::uint32_t word) {
    for (int b = 0; b < 4; ++b) value = (value ^ ((word >> (8 * b)) & 0xFFu)) * 0x100000001b3u;
  }
};

std::uint32_t Bits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

float FromBits(std::uint32_t u) {
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}

std::uint64_t SplitMix(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9e3779b97f4a7c15u);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
  return z ^ (z >> 31);
}

// A uniform single in [low, high) with all 24 significand bits random.
float Uniform(std::uint64_t& state, float low, float high) {
  const double u = static_cast<double>(SplitMix(state) >> 11) * 0x1p-53;
  return static_cast<float>(low + (high - low) * u);
}

// Mostly where landscapes are ordinary, but with a share of the places where
// rounding differences hide: large and fractional smoothness, whole and half
// exponents, negative ones that overflow, tiny and subnormal ones.
Case MakeCase(int index) {
  std::uint64_t state = 0x7465727261627269u + static_cast<std::uint64_t>(index);
  const std::uint64_t pick = SplitMix(state);
  Case c{static_cast<std::int32_t>(static_cast<std::uint32_t>(SplitMix(state))), 1.0f,
         (pick & 1) != 0};
  switch ((pick >> 1) % 10) {
    case 0: c.Smoothness = 1.0f; break;
    case 1: c.Smoothness = static_cast<float>(static_cast<int>(SplitMix(state) % 81) - 20) * 0.5f; break;
    case 2: case 3: c.Smoothness = Uniform(state, 0.0f, 4.0f); break;
    case 4: case 5: c.Smoothness = Uniform(state, 4.0f, 60.0f); break;
    case 6: c.Smoothness = Uniform(state, 60.0f, 33000.0f); break;
    case 7: c.Smoothness = Uniform(state, -40.0f, 0.0f); break;
    case 8: c.Smoothness = Uniform(state, -33000.0f, -40.0f); break;
    default: c.Smoothness = FromBits(static_cast<std::uint32_t>(SplitMix(state) % 0x3f800000u)); break;
  }
  if (index < 4) c.seed = index == 0 ? 0 : index == 1 ? -1 : index == 2 ? INT32_MIN : INT32_MAX;
  return c;
}

Outcome Run(const Case& c) {
  HeightGrid grid;
  RandomSource random;
  random.SetSeed(c.seed);
  Outcome out{0, 0, "-", 0, "-"};
  try {
    GenerateHeights(grid, random, c.Addition, c.Smoothness, 1.0f);
  } catch (const std::exception& e) {
    out.error = e.what();
  }
  out.RandomSeed = random.RandomSeed();
  Digest grid_digest;
  for (float h : grid.cells) grid_digest.Add(Bits(h));
  out.gridDigest = grid_digest.value;
  if (out.error != "-") return out;

  const HeightRange range = ScanHeightRange(grid);
  Digest levels;
  try {
    for (int i = 0; i < kInnerSize; ++i)
      for (int j = 0; j < kInnerSize; ++j)
        levels.Add(static_cast<std::uint32_t>(CellLevel(grid.at(i, j), range.Low, range.High, 1.0f)));
  } catch (const std::exception& e) {
    out.levelsError = e.what();
  }
  out.levelsDigest = levels.value;
  return out;
}

std::string Line(int index, const Case& c, const Outcome& o) {
  char text[256];
  std::snprintf(text, sizeof text, "%d\t%ld\t%08x\t%d\t%016llx\t%08x\t%s\t%016llx\t%s", index,
                static_cast<long>(c.seed), Bits(c.Smoothness), c.Addition ? 1 : 0,
                static_cast<unsigned long long>(o.gridDigest), o.RandomSeed, o.error.c_str(),
                static_cast<unsigned long long>(o.levelsDigest), o.levelsError.c_str());
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const bool write = argc == 3 && std::strcmp(argv[1], "write") == 0;
  const bool check = (argc == 3 || argc == 4) && std::strcmp(argv[1], "check") == 0;
  // check FILE EVERY: only the rows whose index is a multiple of EVERY, a
  // fixed sample for the builds that run slowly (sanitizers, an emulator).
  const int every = argc == 4 ? std::atoi(argv[3]) : 1;
  if ((!write && !check) || every < 1) {
    std::cerr << "usage: golden_digests write FILE | check FILE [EVERY]\n";
    return 2;
  }
  if (write) {
    std::ofstream file(argv[2]);
    file << "# index\tseed\tSmoothness bits\tAddition\tgrid digest\tRandomSeed\terror\t"
            "levels digest\tlevels error\n";
    for (int i = 0; i < kCases; ++i) file << Line(i, MakeCase(i), Run(MakeCase(i))) << '\n';
    return file ? 0 : 1;
  }
  std::ifstream file(argv[2]);
  std::string expected;
  int lines = 0;
  int differences = 0;
  while (std::getline(file, expected)) {
    if (expected.empty() || expected[0] == '#') continue;
    const int index = std::stoi(expected);
    if (index % every != 0) continue;
    const Case c = MakeCase(index);
    const std::string actual = Line(index, c, Run(c));
    ++lines;
    if (actual != expected) {
      ++differences;
      std::cout << "expected " << expected << "\n     got " << actual << '\n';
    }
  }
  std::cout << lines << " generations checked, " << differences << " differ\n";
  return lines == (kCases + every - 1) / every && differences == 0 ? 0 : 1;
}
