#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "TestModel.h"
#include "display/Classification.h"

using namespace terrabrick;

namespace {

struct LevelCase {
  std::int32_t level;
  TerrainClass cls;
  Colour colour;
};

}  // namespace

TEST(CellLevel, SignReversedAndTruncatedTowardZero) {
  // Grid spanning -2 .. +3 at D = 1: levels from -153 to +102.
  EXPECT_EQ(CellLevel(3.0f, -2.0f, 3.0f, 1.0f), -153);
  EXPECT_EQ(CellLevel(-2.0f, -2.0f, 3.0f, 1.0f), 102);
  EXPECT_EQ(CellLevel(0.0f, -2.0f, 3.0f, 7.0f), 0);
  // q = 2.7 -> -2, q = -2.7 -> 2, |q| < 1 -> 0.
  EXPECT_EQ(CellLevel(2.7f, 0.0f, 255.0f, 1.0f), -2);
  EXPECT_EQ(CellLevel(-2.7f, 0.0f, 255.0f, 1.0f), 2);
  EXPECT_EQ(CellLevel(-0.9f, 0.0f, 255.0f, 1.0f), 0);
  // D = 0.5 doubles before truncation, D = 2 halves.
  EXPECT_EQ(CellLevel(-2.7f, 0.0f, 255.0f, 0.5f), 5);
  EXPECT_EQ(CellLevel(-2.7f, 0.0f, 255.0f, 2.0f), 1);
}

TEST(CellLevel, FlatRangeFailsWithTheRunTimeMessages) {
  auto message = [](float h) {
    try {
      CellLevel(h, 0.5f, 0.5f, 1.0f);
    } catch (const Error& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  EXPECT_EQ(message(0.0f), "Invalid floating point operation");
  EXPECT_EQ(message(-0.0f), "Invalid floating point operation");
  EXPECT_EQ(message(0.5f), "Floating point division by zero");
}

TEST(CellLevel, QuotientBeyondThirtyTwoBitsFailsInsteadOfWrapping) {
  // A nearly flat grid far from zero.
  EXPECT_THROW(CellLevel(1e6f, 1e6f, std::nextafter(1e6f, 2e6f), 0.1f), Error);
}

TEST(ClassifyCell, DefaultSettingsTable) {
  const LevelCase cases[] = {
      {-40, TerrainClass::Water, 0x800000}, {1, TerrainClass::Water, 0x800000},
      {2, TerrainClass::Sand, 0x3CC2C2},    {21, TerrainClass::Sand, 0x3C5050},
      {22, TerrainClass::Grass, 0x007700},  {57, TerrainClass::Grass, 0x005400},
      {58, TerrainClass::Rock, 0x343434},   {151, TerrainClass::Rock, 0xEEEEEE},
      {152, TerrainClass::Rock, 0xF0F0F0},  {127, TerrainClass::Rock, 0xBEBEBE},
  };
  for (const LevelCase& c : cases) {
    const CellClass cell = ClassifyCell(HeightForLevel(c.level), kUnitRange, 1, 20, 1.0f);
    EXPECT_EQ(cell.level, c.level);
    EXPECT_EQ(cell.terrainClass, c.cls) << c.level;
    EXPECT_EQ(cell.colour, c.colour) << c.level;
    EXPECT_EQ(cell.surfaceLevel, c.cls == TerrainClass::Water ? 1 : c.level);
  }
}

TEST(ClassifyCell, BandEdgesForOtherSettings) {
  struct Case {
    std::int32_t W, S, level;
    TerrainClass cls;
    Colour colour;
  };
  const Case cases[] = {
      {5, 7, 5, TerrainClass::Water, 0x800000},
      {5, 7, 6, TerrainClass::Sand, MakeColour(200 - 120 / 7, 200 - 120 / 7, 60)},
      {5, 0, 6, TerrainClass::Grass, MakeColour(0, 119, 0)},   // no sand band
      {5, -3, 6, TerrainClass::Grass, MakeColour(0, 116, 0)},
      {3, 9, 3 + 9, TerrainClass::Sand, 0x3C5050},              // A = S
      {0, 200, 1, TerrainClass::Sand, 0x3CC8C8},                // t = 0 with S > 120
      {4, 10, 4 + 4 + 10 + 35, TerrainClass::Grass, MakeColour(0, 85 - 4, 0)},
      {4, 10, 4 + 4 + 10 + 36, TerrainClass::Rock, 0x343434},  // W counts twice
      {-40, 5, -38, TerrainClass::Sand, MakeColour(200 - 48, 200 - 48, 60)},  // rock and sand: sand
      {86, 0, 86 + 35 + 86, TerrainClass::Grass, MakeColour(0, 255, 0)},       // green -1 -> 255
  };
  for (const Case& c : cases) {
    const CellClass cell = ClassifyCell(HeightForLevel(c.level), kUnitRange, c.W, c.S, 1.0f);
    EXPECT_EQ(cell.terrainClass, c.cls) << c.W << " " << c.S << " " << c.level;
    EXPECT_EQ(cell.colour, c.colour) << c.W << " " << c.S << " " << c.level;
  }
}

TEST(ClassifyCell, IntegerStepsAreOverflowChecked) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  // L - W, the grass green (computed for water cells too), the rock threshold.
  const std::int32_t settings[][2] = {{kMin, 0}, {kMax, kMax}, {0, kMax}, {kMax, 0}};
  for (const auto& ws : settings) {
    try {
      ClassifyCell(HeightForLevel(10), kUnitRange, ws[0], ws[1], 1.0f);
      ADD_FAILURE() << "no overflow for W=" << ws[0] << " S=" << ws[1];
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), "Integer overflow");
    }
  }
  // Just inside the range the same water cell classifies.
  EXPECT_EQ(ClassifyCell(HeightForLevel(10), kUnitRange, kMax - 200, 0, 1.0f).surfaceLevel,
            kMax - 200);
}
