#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestModel.h"
#include "TestFiles.h"
#include "formats/LgoWriter.h"
#include "formats/ModelExport.h"
#include "model/BrickModel.h"
#include "terrain/Terrain.h"

using namespace terrabrick;

namespace {

// "b0 p3 p4": kind and z of each element, in order.
std::string Stack(const CollectSink& sink) {
  std::string text;
  for (const BrickElement& e : sink.elements)
    text += (text.empty() ? "" : " ") + std::string(e.brick ? "b" : "p") + std::to_string(e.z);
  return text;
}

std::string LgoLine(const BrickElement& element) {
  char line[kMaxLgoLine];
  return std::string(line, FormatLgoLine(element, line));
}

// A grid whose range is -127 .. 128 (set in two inner cells away from the
// sampled corners), so that a cell of height -L has level L exactly.
class LevelGrid : public ::testing::Test {
 protected:
  LevelGrid() { SetUnitRange(grid, 50, 51, 61, 60); }
  void SetLevel(int row, int column, int level) { grid.at(row, column) = HeightForLevel(level); }

  CollectSink Build(const TerrainParams& params, bool Fill) {
    CollectSink sink;
    BuildBrickModel(grid, params, Fill, sink);
    return sink;
  }

  HeightGrid grid;
};

constexpr Colour kGrass30 = 0x006F00;   // level 30 at water level 1, sand width 20
constexpr Colour kRock100 = 0x888888;   // level 100

}  // namespace

TEST(StackColumn, FillOnAndOffForEachHeight) {
  struct Case {
    int H;
    const char* filled;
    const char* top;
  };
  const Case cases[] = {
      {-2, "", ""},
      {-1, "", ""},
      {0, "p0", "p0"},
      {1, "p0 p1", "p1"},
      {2, "p0 p1 p2", "p2"},
      {3, "b0 p3", "b0 p3"},
      {4, "b0 p3 p4", "b0 p4"},
      {5, "b0 p3 p4 p5", "b0 p5"},
      {6, "b0 b3 p6", "b3 p6"},
      {7, "b0 b3 p6 p7", "b3 p7"},
  };
  for (const Case& c : cases) {
    for (bool Fill : {true, false}) {
      CollectSink sink;
      StackColumn(-3, 5, c.H, 0x123456, Fill, sink);
      EXPECT_EQ(Stack(sink), Fill ? c.filled : c.top) << "H " << c.H << " Fill " << Fill;
      for (const BrickElement& e : sink.elements) {
        EXPECT_EQ(e.r, -3);
        EXPECT_EQ(e.s, 5);
        EXPECT_EQ(e.colour, 0x123456u);
      }
    }
  }
}

TEST(StackColumn, TallestStackStopsAtTheIntegerLimit) {
  // The last plate's z + 1 leaves the 32-bit range: checked, not wrapped.
  CollectSink sink;
  EXPECT_THROW(StackColumn(0, 0, 2147483647, 0, false, sink), Error);
}

TEST(StackColumn, TallColumnsArePutInPartsThatProgressHearsOf) {
  struct Steps : SaveProgress {
    int told = 0;
    int cancelAt = 0;
    void Step(int done, int total) override {
      EXPECT_EQ(done, 4);
      EXPECT_EQ(total, 32);
      if (++told == cancelAt) throw SaveCancelled();
    }
  };
  // H = 3 * 200000 + 1: 200000 bricks in four parts, then two plates.
  const std::int32_t H = 600001;
  Steps steps;
  CollectSink sink;
  StackColumn(1, 2, H, 0x123456, true, sink, {&steps, 4, 32});
  EXPECT_EQ(steps.told, 3);
  ASSERT_EQ(sink.elements.size(), 200002u);
  for (std::size_t k = 0; k < sink.elements.size(); ++k) {
    const bool brick = k < 200000;
    const std::int32_t z = brick ? 3 * static_cast<std::int32_t>(k) : 600000 + (k == 200001);
    ASSERT_EQ(sink.elements[k].brick, brick) << k;
    ASSERT_EQ(sink.elements[k].z, z) << k;
  }

  // Cancelled within the column, after its first part.
  Steps cancel;
  cancel.cancelAt = 1;
  CollectSink cut;
  EXPECT_THROW(StackColumn(1, 2, H, 0x123456, true, cut, {&cancel, 4, 32}), SaveCancelled);
  EXPECT_EQ(cut.elements.size(), 65536u);
}

TEST(FormatLgoLine, FieldsAndLineEnd) {
  EXPECT_EQ(LgoLine({-16, -16, 0, false, 8388608}), "B -16 -16 0 1 1 1 8388608 1 0 0 0 0\r\n");
  EXPECT_EQ(LgoLine({63, -64, 96, true, 0x888888}), "B 63 -64 96 1 1 3 8947848 1 0 0 0 0\r\n");
  EXPECT_EQ(LgoLine({-2147483647 - 1, 2147483647, -2147483647 - 1, true, 0xFFFFFFFFu}),
            "B -2147483648 2147483647 -2147483648 1 1 3 4294967295 1 0 0 0 0\r\n");
}

TEST_F(LevelGrid, DefaultSettingsWaterCellIsOnePlate) {
  const CollectSink sink = Build(TerrainParams{}, true);
  // Every cell sampled at step 4 is level 0, water: 32 x 32 single plates.
  ASSERT_EQ(sink.elements.size(), 32u * 32u);
  EXPECT_EQ(LgoLine(sink.elements.front()), "B -16 -16 0 1 1 1 8388608 1 0 0 0 0\r\n");
  EXPECT_EQ(LgoLine(sink.elements.back()), "B 15 15 0 1 1 1 8388608 1 0 0 0 0\r\n");
  for (std::size_t k = 0; k < sink.elements.size(); ++k) {
    EXPECT_EQ(sink.elements[k].r, -16 + static_cast<int>(k / 32));
    EXPECT_EQ(sink.elements[k].s, -16 + static_cast<int>(k % 32));
  }
}

TEST_F(LevelGrid, PositionZeroWalksRow127FirstAndEndsAtColumn127InClassColour) {
  SetLevel(127, 0, 30);   // first column: grass, H = 30 / 7 = 4
  SetLevel(0, 127, 100);  // last column: rock, H = 14; no edge grey here
  TerrainParams params;
  params.SetBlockPosition(0);
  const CollectSink sink = Build(params, true);

  // Every cell is sampled: one plate each, but 3 and 7 elements for the two
  // set here and 7 for the range's level-127 cell.
  ASSERT_EQ(sink.elements.size(), 128u * 128u + 2 + 6 + 6);
  CollectSink first, last;
  first.elements.assign(sink.elements.begin(), sink.elements.begin() + 3);
  last.elements.assign(sink.elements.end() - 7, sink.elements.end());
  EXPECT_EQ(Stack(first), "b0 p3 p4");
  EXPECT_EQ(Stack(last), "b0 b3 b6 b9 p12 p13 p14");
  for (const BrickElement& e : first.elements) {
    EXPECT_EQ(e.r, -64);
    EXPECT_EQ(e.s, -64);
    EXPECT_EQ(e.colour, kGrass30);
  }
  for (const BrickElement& e : last.elements) {
    EXPECT_EQ(e.r, 63);
    EXPECT_EQ(e.s, 63);
    EXPECT_EQ(e.colour, kRock100);
  }
}

TEST_F(LevelGrid, PositionSevenWritesTheOneColumnOfRow127Column0) {
  SetLevel(127, 0, 30);
  SetLevel(0, 0, 100);  // neither this corner nor any other cell is sampled
  TerrainParams params;
  params.SetBlockPosition(7);
  const CollectSink sink = Build(params, true);
  EXPECT_EQ(Stack(sink), "b0 p3 p4");
  for (const BrickElement& e : sink.elements) {
    EXPECT_EQ(e.r, 0);
    EXPECT_EQ(e.s, 0);
    EXPECT_EQ(e.colour, kGrass30);
  }
}

TEST_F(LevelGrid, StackHeightFromSteepnessAndWaterLevel) {
  struct Case {
    int level;
    std::int32_t waterLevel;
    std::int32_t steepness;
    const char* filled;
    const char* top;
  };
  const Case cases[] = {
      // Steepness 16 divides by 1: H is the level itself.
      {100, 1, 16, nullptr, "b96 p100"},
      // Steepness 1 divides by 16: H = 100 div 16 = 6.
      {100, 1, 1, "b0 b3 p6", "b3 p6"},
      // Land below a negative water level: H = -5 div 7 = 0, truncated toward zero.
      {-5, -20, 10, "p0", "p0"},
      // Water at level -20: H = -2, nothing in either mode.
      {-30, -20, 10, "", ""},
  };
  for (const Case& c : cases) {
    SetLevel(127, 0, c.level);
    TerrainParams params;
    params.SetBlockPosition(7);
    params.SetWaterLevel(c.waterLevel);
    params.SetSteepness(c.steepness);
    if (c.filled) {
      EXPECT_EQ(Stack(Build(params, true)), c.filled) << c.level;
    }
    EXPECT_EQ(Stack(Build(params, false)), c.top) << c.level;
  }
  // Level 100 at steepness 16 with Fill: 33 bricks and plates 99 and 100.
  SetLevel(127, 0, 100);
  TerrainParams params;
  params.SetBlockPosition(7);
  params.SetSteepness(16);
  const CollectSink sink = Build(params, true);
  ASSERT_EQ(sink.elements.size(), 35u);
  EXPECT_EQ(sink.elements[32].z, 96);
  EXPECT_TRUE(sink.elements[32].brick);
  EXPECT_EQ(sink.elements[34].z, 100);
}

TEST(BuildBrickModel, FlatFieldFailsBeforeAnyElement) {
  const HeightGrid flat;
  CollectSink sink;
  try {
    BuildBrickModel(flat, TerrainParams{}, true, sink);
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Invalid floating point operation");
  }
  EXPECT_TRUE(sink.elements.empty());
}

TEST(LgoFile, HoldsTheLineOfEveryElementInOrder) {
  Terrain terrain;
  terrain.Generate(5, true, 0.8f);
  ScratchFolder folder;
  for (bool Fill : {true, false}) {
    Settings settings;
    settings.params.SetBlockPosition(1);
    settings.params.SetSteepness(13);
    settings.params.SetWaterLevel(-40);
    settings.fill = Fill;
    SaveModel(terrain.Grid(), settings, ModelFormat::Lgo, folder / "model.lgo");

    CollectSink sink;
    BuildBrickModel(terrain.Grid(), settings.params, Fill, sink);
    std::string expected;
    for (const BrickElement& e : sink.elements) expected += LgoLine(e);
    EXPECT_GT(sink.elements.size(), 64u * 64u / 2) << Fill;
    EXPECT_EQ(ReadFile(folder / "model.lgo"), expected) << Fill;
  }
}
