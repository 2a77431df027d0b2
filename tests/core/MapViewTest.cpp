#include <gtest/gtest.h>

#include <climits>

#include "TestModel.h"
#include "display/MapView.h"
#include "display/Redraw.h"
#include "terrain/Terrain.h"

using namespace terrabrick;

namespace {
constexpr Colour kFace = 0xF0F0F0;
}

TEST(GreyColour, ClampsBelowZeroAndAbove255) {
  const struct {
    std::int32_t V;
    Colour colour;
  } cases[] = {
      {INT32_MIN, 0x000000}, {-1, 0x000000},  {0, 0x000000},        {1, 0x010101},
      {128, 0x808080},       {254, 0xFEFEFE}, {255, 0xFFFFFF},      {256, 0xFFFFFF},
      {INT32_MAX, 0xFFFFFF},
  };
  for (const auto& c : cases) EXPECT_EQ(GreyColour(c.V), c.colour) << c.V;
}

TEST(MapView, RowsRunLeftToRightColumnsTopToBottom) {
  // Range -127 .. 128 is 255 wide, so a cell's grey is simply -h.
  HeightGrid grid;
  SetUnitRange(grid, 60, 60, 61, 61);
  grid.at(0, 127) = -100.0f;
  grid.at(127, 0) = -50.0f;
  grid.at(3, 5) = -7.5f;
  TerrainViews views(kFace);
  RedrawViews(grid, TerrainParams{}, views);

  const struct {
    int x, y;
    Colour colour;
  } pixels[] = {
      {0, 254, 0x646464},   {1, 255, 0x646464},   // cell (0, 127): bottom left
      {254, 0, 0x323232},   {255, 1, 0x323232},   // cell (127, 0): top right
      {6, 10, 0x070707},    {7, 11, 0x070707},    // cell (3, 5), truncated toward zero
      {120, 120, 0x7F7F7F}, {122, 122, 0x000000}, // highest ground and lowest (level -128)
      {8, 10, 0x000000},                          // height 0 is black
      {256, 0, kFace},      {0, 257, kFace},      // the last two rows and columns stay undrawn
      {257, 257, kFace},
  };
  for (const auto& p : pixels) EXPECT_EQ(views.map.Pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
}

TEST(MapView, IgnoresWaterSandDivisorAndBlockStep) {
  Terrain terrain;
  terrain.Generate(7, false, 1.0f);
  TerrainViews reference(kFace);
  RedrawViews(terrain.Grid(), TerrainParams{}, reference);

  TerrainParams other;
  other.SetWaterLevel(-30);
  other.SetSandWidth(3);
  other.SetDivisor(0.4f);
  other.SetBlockPosition(0);
  TerrainViews changed(kFace);
  RedrawViews(terrain.Grid(), other, changed);
  for (int y = 0; y < MapImage::kHeight; ++y)
    for (int x = 0; x < MapImage::kWidth; ++x)
      ASSERT_EQ(changed.map.Pixel(x, y), reference.map.Pixel(x, y)) << x << "," << y;
}
