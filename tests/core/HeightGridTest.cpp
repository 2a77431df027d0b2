#include <gtest/gtest.h>

#include "TestBits.h"
#include "terrain/HeightGrid.h"
#include "terrain/Terrain.h"

using namespace terrabrick;

TEST(HeightRange, StartValuesSurviveOutOfRangeGrids) {
  HeightGrid grid;
  EXPECT_EQ(ScanHeightRange(grid).Low, 0.0f);
  EXPECT_EQ(ScanHeightRange(grid).High, 0.0f);

  for (float& c : grid.cells) c = 200000.0f;
  EXPECT_EQ(ScanHeightRange(grid).Low, 99999.0f);
  EXPECT_EQ(ScanHeightRange(grid).High, 200000.0f);

  for (float& c : grid.cells) c = -200000.0f;
  EXPECT_EQ(ScanHeightRange(grid).Low, -200000.0f);
  EXPECT_EQ(ScanHeightRange(grid).High, -99999.0f);
}

TEST(HeightRange, IgnoresLatticeEdgeAndSpareCells) {
  HeightGrid grid;
  grid.at(5, 6) = -1.0f;
  grid.at(100, 3) = 2.0f;
  grid.at(128, 0) = -50.0f;
  grid.at(0, 128) = 50.0f;
  grid.at(129, 129) = 70.0f;
  const HeightRange range = ScanHeightRange(grid);
  EXPECT_EQ(range.Low, -1.0f);
  EXPECT_EQ(range.High, 2.0f);
}

class QuarterTurnTest : public ::testing::Test {
 protected:
  void SetUp() override { terrain.Generate(11, false, 1.0f); }
  Terrain terrain;
};

TEST_F(QuarterTurnTest, MovesEachCellToTheTurnedPlace) {
  const HeightGrid before = terrain.Grid();
  terrain.Turn();
  for (int a = 0; a < 128; ++a)
    for (int b = 0; b < 128; ++b)
      ASSERT_EQ(Bits(terrain.Grid().at(127 - b, a)), Bits(before.at(a, b))) << a << "," << b;
}

TEST_F(QuarterTurnTest, TwoTurnsHalfTurnFourRestoreAndEdgesStay) {
  const HeightGrid before = terrain.Grid();
  terrain.Turn();
  terrain.Turn();
  for (int a = 0; a < 128; ++a)
    for (int b = 0; b < 128; ++b)
      ASSERT_EQ(Bits(terrain.Grid().at(127 - a, 127 - b)), Bits(before.at(a, b)));
  terrain.Turn();
  terrain.Turn();
  EXPECT_EQ(terrain.Grid().cells, before.cells);  // edges and spares never moved
}

TEST(QuarterTurn, AllZeroGridStaysZero) {
  Terrain terrain;
  terrain.Turn();
  for (float c : terrain.Grid().cells) ASSERT_EQ(Bits(c), 0u);
}

TEST(PowersOfTwo, BlockSteps) {
  for (int k = 0; k < 15; ++k) EXPECT_EQ(PowersOfTwo[k], 1 << k);
}
