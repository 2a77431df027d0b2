#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

#include "TestExtended.h"
#include "formats/ModelExport.h"
#include "model/Settings.h"
#include "terrain/Terrain.h"

using namespace terrabrick;

TEST(TerrainParams, SettersHoldEachValueInItsRange) {
  TerrainParams params;
  EXPECT_EQ(params.BlockStep(), 4);  // start position 2

  for (int P : {-1, 8, 1000}) {
    EXPECT_THROW(params.SetBlockPosition(P), std::out_of_range) << P;
    EXPECT_EQ(params.BlockPosition(), TerrainParams::kStartBlockPosition) << P;
  }
  params.SetBlockPosition(7);
  EXPECT_EQ(params.BlockStep(), 128);

  struct SteepnessCase {
    std::int32_t given, held;
  };
  for (const SteepnessCase c : {SteepnessCase{INT32_MIN, 1}, {0, 1}, {1, 1}, {16, 16}, {17, 16},
                                {INT32_MAX, 16}}) {
    params.SetSteepness(c.given);
    EXPECT_EQ(params.Steepness(), c.held) << c.given;
  }

  struct DivisorCase {
    Extended given;
    float held;
  };
  for (const DivisorCase c : {DivisorCase{X("-5.0"), 0.1f}, {X("0.0"), 0.1f}, {X("0.1"), 0.1f},
                              {X("0.25"), 0.25f}, {X("1e30"), 1e30f}}) {
    params.SetDivisor(c.given);
    EXPECT_EQ(params.Divisor(), c.held) << c.held;
  }
  // Beyond the single range: the run time's overflow, and the old value stays.
  EXPECT_THROW(params.SetDivisor(X("1e39")), Error);
  EXPECT_EQ(params.Divisor(), 1e30f);
}

TEST(Terrain, CountsQuarterTurnsSinceTheLastGeneration) {
  Terrain terrain;
  EXPECT_EQ(terrain.QuarterTurns(), 0);
  for (int expected : {1, 2, 3, 0, 1}) {
    terrain.Turn();
    EXPECT_EQ(terrain.QuarterTurns(), expected);
  }
  terrain.Generate(0, false, 1.0f);
  EXPECT_EQ(terrain.QuarterTurns(), 0);
}

// Extensions may be shared (the 1 x 1 and the build-ready model are both
// .ldr); the dialog's filter texts and the command line's options may not.
TEST(ModelFormats, EveryFormatHasOneRowAndDistinctNames) {
  std::set<std::string> filters, options;
  for (const ModelFormatRow& row : ModelFormats()) {
    EXPECT_EQ(&FormatRow(row.format), &row);
    EXPECT_TRUE(filters.insert(row.filter).second) << row.filter;
    if (row.cliOption != nullptr) {
      EXPECT_TRUE(options.insert(row.cliOption).second) << row.cliOption;
    }
  }
  for (ModelFormat format : {ModelFormat::Lgo, ModelFormat::LDraw, ModelFormat::PartsCsv,
                             ModelFormat::BrickLinkXml, ModelFormat::BuildReadyLDraw,
                             ModelFormat::BuildReadyPartsCsv, ModelFormat::BuildReadyBrickLinkXml,
                             ModelFormat::Instructions})
    EXPECT_NO_THROW(FormatRow(format));
}
