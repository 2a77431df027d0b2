#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "TestFiles.h"
#include "display/Redraw.h"
#include "export/ModelExport.h"
#include "export/PngWriter.h"
#include "terrain/Terrain.h"

using namespace terrabrick;

namespace {

const std::string kOld = "old content\r\n";

struct CliResult {
  int exitCode;
  std::string out;
  std::string err;
};

class CliTest : public ::testing::Test {
 protected:
  // Runs terrabrick-cli in the output folder, so file names may be relative.
  CliResult Run(const std::string& args) {
    const std::string command = "cd '" + folder.Path().string() + "' && " TERRABRICK_CLI_LAUNCHER " '" TERRABRICK_CLI "' " +
                                args + " >'" + io / "out" + "' 2>'" + io / "err" + "'";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(io / "out"), ReadFile(io / "err")};
  }

  // What the core writes for the same landscape and settings.
  // The file name matters: an LDraw file names itself.
  static std::string CoreModel(const Terrain& terrain, const Settings& settings,
                               ModelFormat format = ModelFormat::Lgo,
                               const std::string& name = "core.lgo") {
    ScratchFolder other;
    SaveModel(terrain.Grid(), settings, format, other / name);
    return ReadFile(other / name);
  }

  ScratchFolder folder;
  ScratchFolder io;
};

}  // namespace

TEST_F(CliTest, SeedZeroWritesTheCoresModelTheSameEveryTime) {
  const CliResult first = Run("--seed 0 --lgo a.lgo");
  EXPECT_EQ(first.exitCode, 0);
  EXPECT_EQ(first.err, "");
  ASSERT_EQ(Run("--lgo b.lgo").exitCode, 0);  // 0 is the default seed

  const std::string lgo = ReadFile(folder / "a.lgo");
  EXPECT_EQ(ReadFile(folder / "b.lgo"), lgo);
  Terrain terrain;
  terrain.Generate(0, false, 1.0f);
  EXPECT_EQ(lgo, CoreModel(terrain, Settings{}));

  // 32 x 32 columns at positions -16 .. 15, every line ending in CR LF.
  EXPECT_EQ(lgo.rfind("B -16 -16 0 1 1 ", 0), 0u);
  std::set<std::pair<int, int>> columns;
  std::istringstream lines(lgo);
  for (std::string line; std::getline(lines, line);) {
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(line.back(), '\r');
    int r = 0, s = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "B %d %d", &r, &s), 2) << line;
    EXPECT_TRUE(r >= -16 && r <= 15 && s >= -16 && s <= 15) << line;
    columns.insert({r, s});
  }
  EXPECT_EQ(columns.size(), 32u * 32u);
  EXPECT_EQ(lgo.substr(lgo.size() - 2), "\r\n");
}

// The whole chain from seed to file against files checked in (regenerate
// them with tests/golden/regenerate.sh only when a change of output is meant).
TEST_F(CliTest, SeedZeroAtBlockPositionFiveMatchesTheGoldenFiles) {
  const CliResult result = Run(
      "--seed 0 --block-position 5 --lgo seed0.lgo --ldraw seed0.ldr --parts-csv seed0.csv "
      "--bricklink-xml seed0.xml");
  ASSERT_EQ(result.exitCode, 0) << result.err;
  for (const char* name : {"seed0.lgo", "seed0.ldr", "seed0.csv", "seed0.xml"}) {
    const std::string golden = ReadFile(std::string(TERRABRICK_GOLDEN "/") + name);
    ASSERT_FALSE(golden.empty()) << name;
    EXPECT_EQ(ReadFile(folder / name), golden) << name;
  }
}

TEST_F(CliTest, EveryOptionReachesTheCore) {
  const CliResult result = Run(
      "--seed=-7 --smoothness 0.75 --addition --turns 5 --water-level -3 --sand-width 4 "
      "--divisor 0.01 --steepness 99 --block-position 3 --no-fill --lgo m.lgo --heights h.bin "
      "--ldraw m.ldr --parts-csv m.csv --bricklink-xml m.xml --exact-colours "
      "--map-png map.png --iso-png iso.png");
  ASSERT_EQ(result.exitCode, 0) << result.err;

  Terrain terrain;
  terrain.Generate(-7, true, 0.75f);
  terrain.Turn();  // five turns are one
  Settings settings;
  settings.params.SetWaterLevel(-3);
  settings.params.SetSandWidth(4);
  settings.params.SetDivisor(0.1f);  // raised to the least divisor
  settings.params.SetSteepness(16);  // held within 1..16
  settings.params.SetBlockPosition(3);
  settings.fill = false;
  EXPECT_EQ(ReadFile(folder / "m.lgo"), CoreModel(terrain, settings));
  settings.exactColours = true;
  EXPECT_EQ(ReadFile(folder / "m.ldr"), CoreModel(terrain, settings, ModelFormat::LDraw, "m.ldr"));
  EXPECT_EQ(ReadFile(folder / "m.csv"), CoreModel(terrain, settings, ModelFormat::PartsCsv));
  EXPECT_EQ(ReadFile(folder / "m.xml"), CoreModel(terrain, settings, ModelFormat::BrickLinkXml));

  const auto views = std::make_unique<TerrainViews>(0xF0F0F0);
  RedrawViews(terrain.Grid(), settings.params, *views);
  ScratchFolder core;
  WritePng(core / "map.png", views->map);
  WritePng(core / "iso.png", views->iso);
  EXPECT_EQ(ReadFile(folder / "map.png"), ReadFile(core / "map.png"));
  EXPECT_EQ(ReadFile(folder / "iso.png"), ReadFile(core / "iso.png"));

  const std::string heights = ReadFile(folder / "h.bin");
  ASSERT_EQ(heights.size(), 67600u);
  EXPECT_EQ(std::memcmp(heights.data(), terrain.Grid().cells.data(), heights.size()), 0);
}

TEST_F(CliTest, FailedRunPrintsTheErrorAndTouchesNoFile) {
  struct Case {
    const char* args;
    const char* err;
  };
  const Case cases[] = {
      {"--seed abc", "'abc' is not a valid integer value.\n"},
      {"--smoothness 1,5", "'1,5' is not a valid floating point value.\n"},
      {"--smoothness 1e39", "Floating point overflow.\n"},
      {"--no-generate", "Invalid floating point operation.\n"},
      {"--divisor 1e39", "Floating point overflow.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    WriteFile(folder / "m.lgo", kOld);
    // The heights alone would succeed: they are not written either.
    const CliResult result = Run(std::string(c.args) + " --heights h.bin --lgo m.lgo");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(ReadFile(folder / "m.lgo"), kOld);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"m.lgo"});
  }
}

TEST_F(CliTest, BadUsageExitsWithTwo) {
  for (const char* args : {"--bogus", "--block-position 8", "--block-position -1",
                           "--water-level abc", "--divisor x", "--turns -1", "stray",
                           "--addition=yes", "--seed"}) {
    SCOPED_TRACE(args);
    const CliResult result = Run("--lgo m.lgo " + std::string(args));
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err.rfind("terrabrick-cli: ", 0), 0u) << result.err;
    EXPECT_TRUE(folder.Names().empty());
  }
}

TEST_F(CliTest, HelpAndVersion) {
  const CliResult help = Run("--help");
  EXPECT_EQ(help.exitCode, 0);
  for (const char* option : {"--seed TEXT", "--lgo FILE", "--heights FILE", "--block-position P",
                             "--no-fill", "--turns K", "--version"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  const CliResult version = Run("--version");
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "terrabrick-cli " TERRABRICK_VERSION "\n");
}
