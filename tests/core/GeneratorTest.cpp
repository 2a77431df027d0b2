#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TestBits.h"
#include "TestExtended.h"
#include "terrain/Generator.h"
#include "terrain/Terrain.h"

using namespace terrabrick;

namespace {

struct CellValue {
  int row;
  int column;
  std::uint32_t bits;
};

}  // namespace

TEST(Generator, SeedZeroWithoutAdditionReproducesBitForBit) {
  Terrain terrain;
  terrain.Generate(0, false, 1.0f);
  const CellValue expected[] = {
      {0, 0, 0xBFC8A381},   {0, 128, 0xBF7EEE21},  {128, 0, 0xBF8F0F81},
      {128, 128, 0xBFA31312}, {64, 64, 0xBF438954},  {64, 0, 0xBF28B94B},
      {64, 128, 0xBFD995D2}, {0, 64, 0xBFAB4293},   {128, 64, 0xBE86AA67},
      {127, 127, 0xBFA91E66},
  };
  for (const CellValue& c : expected)
    EXPECT_EQ(Bits(terrain.Grid().at(c.row, c.column)), c.bits) << c.row << "," << c.column;

  const HeightRange range = ScanHeightRange(terrain.Grid());
  EXPECT_EQ(range.Low, terrain.Grid().at(32, 96));
  EXPECT_EQ(range.High, terrain.Grid().at(116, 40));
  EXPECT_FLOAT_EQ(range.Low, -1.9299055f);
  EXPECT_FLOAT_EQ(range.High, -0.22262768f);
  EXPECT_EQ(terrain.Random().RandomSeed(), 437785756u);
}

TEST(Generator, SeedZeroWithAdditionReproducesBitForBit) {
  Terrain terrain;
  terrain.Generate(0, true, 1.0f);
  EXPECT_EQ(Bits(terrain.Grid().at(0, 0)), 0xC02364ACu);
  EXPECT_EQ(Bits(terrain.Grid().at(64, 64)), 0x3DE3B628u);
  const HeightRange range = ScanHeightRange(terrain.Grid());
  EXPECT_EQ(range.High, terrain.Grid().at(60, 52));
  EXPECT_FLOAT_EQ(range.High, 0.1334462f);
  EXPECT_EQ(terrain.Random().RandomSeed(), 3645662604u);
}

TEST(Generator, DrawCountsMatchOnePerCellPlusAdditionPasses) {
  // 16,641 and 33,285 Gaussian draws of four uniforms each.
  for (bool addition : {false, true}) {
    RandomSource reference;
    reference.SetSeed(99);
    const int draws = addition ? 33285 : 16641;
    for (int n = 0; n < draws * 4; ++n) reference.UniformDraw();
    Terrain terrain;
    terrain.Generate(99, addition, 1.0f);
    EXPECT_EQ(terrain.Random().RandomSeed(), reference.RandomSeed()) << addition;
  }
}

TEST(Generator, SameInputsGiveSameGridWhateverCameBefore) {
  Terrain fresh;
  fresh.Generate(-7, true, 0.6f);
  Terrain used;
  used.Generate(12, false, 2.5f);
  used.Turn();
  used.Generate(-7, true, 0.6f);
  EXPECT_EQ(fresh.Grid().cells, used.Grid().cells);
}

TEST(Generator, SpareRowAndColumnStayZero) {
  Terrain terrain;
  terrain.Generate(3, true, -3.0f);
  for (int k = 0; k < kGridStride; ++k) {
    EXPECT_EQ(Bits(terrain.Grid().at(129, k)), 0u);
    EXPECT_EQ(Bits(terrain.Grid().at(k, 129)), 0u);
  }
}

// Deviation after each of the 14 updates, for smoothness 1 (P = sqrt 0.5).
TEST(Generator, DeviationSequenceForSmoothnessOne) {
  const float expected[] = {0.70710677f, 0.5f,        0.35355338f,  0.25f,
                            0.17677669f, 0.125f,      0.088388346f, 0.0625f,
                            0.044194173f, 0.03125f,   0.022097087f, 0.015625f,
                            0.011048543f, 0.0078125f};
  const Extended P = SmoothnessFactor(1.0f);
  float deviation = 1.0f;
  for (float want : expected) {
    deviation = StoreSingle(P * deviation);
    EXPECT_EQ(Bits(deviation), Bits(want));
  }
}

TEST(Generator, WholeExponentsGiveExactPowersOfTwo) {
  EXPECT_EQ(SmoothnessFactor(0.0f), X("1.0"));
  EXPECT_EQ(SmoothnessFactor(2.0f), X("0.5"));
  EXPECT_EQ(SmoothnessFactor(-2.0f), X("2.0"));
  EXPECT_EQ(SmoothnessFactor(-20.0f), X("1024.0"));
  EXPECT_EQ(SmoothnessFactor(1e30f), X("0.0"));
  EXPECT_TRUE(IsInf(SmoothnessFactor(-1e30f)));
}

TEST(Generator, SmoothnessMinusTwentyOverflowsInStageSeven) {
  Terrain terrain;
  terrain.Grid().at(128, 127) = 42.0f;  // a stale lattice-edge value of an earlier run
  try {
    terrain.Generate(0, false, -20.0f);
    FAIL() << "expected an overflow";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Floating point overflow");
    EXPECT_EQ(e.Shown(), "Floating point overflow.");
  }
  const HeightGrid& g = terrain.Grid();
  // Stages 1 to 6 wrote every even cell; odd rows or columns still hold 0.0.
  int evenNonZero = 0;
  for (int i = 0; i < 128; ++i)
    for (int j = 0; j < 128; ++j) {
      if (i % 2 || j % 2) ASSERT_EQ(Bits(g.at(i, j)), 0u) << i << "," << j;
      else if (g.at(i, j) != 0.0f) ++evenNonZero;
    }
  EXPECT_GT(evenNonZero, 4000);
  EXPECT_EQ(g.at(128, 127), 42.0f);
}

TEST(Generator, HugeSmoothnessUnderflowsSilentlyToPlainMeans) {
  Terrain terrain;
  terrain.Generate(5, false, 1e6f);
  const HeightGrid& g = terrain.Grid();
  // Deviation is 0 after the first update: the centre is the corners' mean.
  const Extended mean =
      (((static_cast<Extended>(g.at(128, 128)) + g.at(128, 0)) + g.at(0, 128)) + g.at(0, 0)) /
      X("4.0");
  EXPECT_EQ(g.at(64, 64), mean.ToSingle());
  RandomSource reference;
  reference.SetSeed(5);
  for (int n = 0; n < 16641; ++n) reference.GaussianSource();
  EXPECT_EQ(terrain.Random().RandomSeed(), reference.RandomSeed());
}
