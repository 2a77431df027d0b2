#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "TestModel.h"
#include "display/IsoView.h"
#include "display/Redraw.h"
#include "terrain/Terrain.h"

using namespace terrabrick;

namespace {

constexpr Colour kFace = 0xF0F0F0;

struct Line {
  int x, y, yEnd;
  Colour colour;
};

// Stands in for the isometric image and keeps every drawing call in order.
struct RecordingCanvas {
  int fills = 0;
  std::vector<Line> lines;
  void Fill(Colour) { ++fills; }
  void VerticalLine(int x, int y, int yEnd, Colour colour) { lines.push_back({x, y, yEnd, colour}); }
};

// Range -127 .. 128 is 255 wide, so a cell's level is simply -h. At the
// default settings the four corner cells are grass of distinct heights, one
// cell is rock and the rest is water: no natural colour is the edge grey.
class IsoWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUnitRange(grid, 71, 71, 70, 70);  // levels 127 (rock grey 190) and -128
    grid.at(127, 0) = -30.0f;
    grid.at(127, 127) = -33.0f;
    grid.at(0, 0) = -36.0f;
    grid.at(0, 127) = -39.0f;
  }
  RecordingCanvas Walk(int P) {
    TerrainParams params;
    params.SetBlockPosition(P);
    RecordingCanvas iso;
    MapImage map(kFace);
    DrawViews(grid, params, kFace, map, iso);
    return iso;
  }
  Colour ColourOf(int row, int column) const {
    return ClassifyCell(grid.at(row, column), ScanHeightRange(grid), 1, 20, 1.0f).colour;
  }
  HeightGrid grid;
};

}  // namespace

TEST(IsoBasePoint, StepsAlongColumnsAndRows) {
  EXPECT_EQ(IsoBasePoint(10, 21).x, IsoBasePoint(10, 20).x + 1);
  EXPECT_EQ(IsoBasePoint(10, 22).y, IsoBasePoint(10, 20).y + 1);
  EXPECT_EQ(IsoBasePoint(11, 20).x, IsoBasePoint(10, 20).x - 1);
  EXPECT_EQ(IsoBasePoint(12, 20).y, IsoBasePoint(10, 20).y + 1);
}

TEST_F(IsoWalk, CornersShowTheMirroredCellsAtTheirBasePoints) {
  const RecordingCanvas iso = Walk(0);
  ASSERT_EQ(iso.lines.size(), 16384u);
  const struct {
    int i, j;      // walk position
    int x, y, n;   // base point and height of the mirrored cell (level / 3)
    Colour colour;
  } corners[] = {
      {0, 0, 150, 100, 10, ColourOf(127, 0)},  // farthest, not on an edge
      {0, 127, 277, 163, 11, kEdgeGrey},
      {127, 0, 23, 163, 12, kEdgeGrey},
      {127, 127, 150, 227, 13, kEdgeGrey},     // nearest
  };
  for (const auto& c : corners) {
    const Line& line = iso.lines[c.i * 128 + c.j];
    EXPECT_EQ(line.x, c.x) << c.i << "," << c.j;
    EXPECT_EQ(line.y, c.y) << c.i << "," << c.j;
    EXPECT_EQ(line.y - line.yEnd, c.n) << c.i << "," << c.j;
    EXPECT_EQ(line.colour, c.colour) << c.i << "," << c.j;
  }
  EXPECT_EQ(corners[0].colour, 0x006F00u);  // grass at level 30
}

TEST_F(IsoWalk, BlockStepTable) {
  const struct {
    int P, positions, last, linesPerPosition;
  } steps[] = {
      {0, 16384, 0, 1},  {1, 4096, 1, 4},  {2, 1024, 2, 9},   {3, 256, 6, 49},
      {4, 64, 14, 225},  {5, 16, 30, 961}, {6, 4, 62, 3969},  {7, 1, 126, 16129},
  };
  const HeightRange range = ScanHeightRange(grid);
  for (const auto& s : steps) {
    TerrainParams params;
    params.SetBlockPosition(s.P);
    int positions = 0;
    for (int i = 0; i < 128; ++i)
      for (int j = 0; j < 128; ++j)
        if (const auto column = PlanIsoPosition(grid, range, params, i, j)) {
          ++positions;
          EXPECT_EQ(column->last, s.last);
        }
    EXPECT_EQ(positions, s.positions) << "P " << s.P;
    EXPECT_EQ(BlockLast(s.P), s.last);
    const RecordingCanvas iso = Walk(s.P);
    EXPECT_EQ(iso.fills, 1);
    EXPECT_EQ(iso.lines.size(), static_cast<size_t>(s.positions * s.linesPerPosition)) << s.P;
  }
}

TEST_F(IsoWalk, EdgeGreyOnlyAtBlockStepOne) {
  for (int P = 0; P <= 7; ++P) {
    const RecordingCanvas iso = Walk(P);
    const int s = 1 << P;
    const int perPosition = (BlockLast(P) + 1) * (BlockLast(P) + 1);
    for (size_t n = 0; n < iso.lines.size(); ++n) {
      const int position = static_cast<int>(n) / perPosition;
      const int i = position / (128 / s) * s;
      const int j = position % (128 / s) * s;
      const bool edge = i == 127 || j == 127;
      ASSERT_EQ(iso.lines[n].colour == kEdgeGrey, edge) << "P " << P << " at " << i << "," << j;
    }
  }
}

TEST_F(IsoWalk, BlockOf128DrawsOneDiamond) {
  const RecordingCanvas iso = Walk(7);
  ASSERT_EQ(iso.lines.size(), 127u * 127u);
  const Colour colour = ColourOf(127, 0);
  for (const Line& line : iso.lines) {
    ASSERT_EQ(line.colour, colour);
    ASSERT_EQ(line.y - line.yEnd, 1);  // level 30 rounds down to 0
  }
  const struct {
    int k, l, x, y;
  } corners[] = {{0, 0, 150, 100}, {0, 126, 276, 163}, {126, 0, 24, 163}, {126, 126, 150, 226}};
  for (const auto& c : corners) {
    const Line& line = iso.lines[c.k * 127 + c.l];
    EXPECT_EQ(line.x, c.x) << c.k << "," << c.l;
    EXPECT_EQ(line.y, c.y) << c.k << "," << c.l;
  }
}

TEST(ColumnHeight, WaterAndLandAtSmallAndLargeBlocks) {
  constexpr auto W = TerrainClass::Water, L = TerrainClass::Grass;
  const struct {
    TerrainClass cls;
    std::int32_t surface;
    int P;
    std::int32_t n;
  } cases[] = {
      // s <= 2: water W div 3 + 1, land L div 3, truncating toward zero.
      {W, 1, 0, 1},     {W, 1, 1, 1},    {W, -5, 0, 0},   {W, -6, 1, -1},   {W, 9, 0, 4},
      {L, 2, 0, 0},     {L, -2, 1, 0},   {L, -3, 0, -1},  {L, 50, 0, 16},   {L, 50, 1, 16},
      // s > 2: surface rounded down to a multiple of s, then div 3 + 1 for both.
      {L, 50, 2, 17},   {W, 50, 2, 17},  {L, -5, 2, -1},  {W, -5, 3, -1},   {L, -9, 3, -4},
      {L, 0, 7, 1},     {L, 127, 7, 1},  {W, 127, 7, 1},  {L, 128, 7, 43},  {L, -1, 7, -41},
      {L, INT32_MAX, 2, 715827882},     {L, INT32_MIN, 7, -715827881},
  };
  for (const auto& c : cases) {
    const CellClass cell{c.cls, 0, c.surface, c.surface};
    EXPECT_EQ(ColumnHeight(cell, c.P), c.n)
        << (c.cls == W ? "water " : "land ") << c.surface << " at P " << c.P;
  }
}

TEST(RedrawViews, FlatGridFailsAtTheFirstCell) {
  Terrain terrain;
  terrain.Generate(7, false, 1.0f);
  TerrainViews views(kFace);
  RedrawViews(terrain.Grid(), TerrainParams{}, views);
  const MapImage before = views.map;

  const struct {
    float height;
    const char* message;
  } grids[] = {{0.0f, "Invalid floating point operation"},
               {0.5f, "Floating point division by zero"}};
  for (const auto& g : grids) {
    HeightGrid flat;
    flat.cells.fill(g.height);
    try {
      RedrawViews(flat, TerrainParams{}, views);
      ADD_FAILURE() << "no error for a flat grid of " << g.height;
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), g.message);
    }
    for (int y = 0; y < 258; ++y) {
      for (int x = 0; x < 289; ++x) ASSERT_EQ(views.iso.Pixel(x, y), kFace) << x << "," << y;
      for (int x = 0; x < 258; ++x) ASSERT_EQ(views.map.Pixel(x, y), before.Pixel(x, y));
    }
  }
}

TEST(RedrawViews, ErrorInTheWalkKeepsWhatWasDrawn) {
  // With sand width INT32_MIN + 200 at water level 0, a water cell classifies
  // without trouble but any land cell overflows. Level 1 sits at grid cell
  // (63, 10), the isometric position (64, 10).
  HeightGrid grid;
  grid.at(0, 0) = 254.0f;
  grid.at(63, 10) = -1.0f;
  TerrainParams params;
  params.SetWaterLevel(0);
  params.SetSandWidth(INT32_MIN + 200);
  params.SetBlockPosition(0);
  TerrainViews views(kFace);
  try {
    RedrawViews(grid, params, views);
    ADD_FAILURE() << "no overflow";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Integer overflow");
  }
  // Map: drawn up to and including (64, 10), untouched after it.
  EXPECT_EQ(views.map.Pixel(2 * 63, 2 * 10), 0x010101u);
  EXPECT_EQ(views.map.Pixel(2 * 64 + 1, 2 * 10 + 1), 0x000000u);
  EXPECT_EQ(views.map.Pixel(2 * 64, 2 * 11), kFace);
  EXPECT_EQ(views.map.Pixel(2 * 127, 0), kFace);
  // Iso: every water column is one pixel high, so each base point shows its own position.
  const auto at = [&](int i, int j) {
    const IsoPoint p = IsoBasePoint(i, j);
    return views.iso.Pixel(p.x, p.y);
  };
  EXPECT_EQ(at(0, 0), kWaterColour);
  EXPECT_EQ(at(64, 9), kWaterColour);
  EXPECT_EQ(at(64, 10), kFace);
  EXPECT_EQ(at(100, 50), kFace);
}

TEST(RedrawViews, RedrawClearsTheEarlierPicture) {
  Terrain terrain;
  terrain.Generate(42, true, 1.0f);
  TerrainParams fine;
  fine.SetBlockPosition(0);
  TerrainParams coarse;
  coarse.SetBlockPosition(5);
  TerrainViews twice(kFace), once(kFace);
  RedrawViews(terrain.Grid(), fine, twice);
  RedrawViews(terrain.Grid(), coarse, twice);
  RedrawViews(terrain.Grid(), coarse, once);
  int differing = 0;
  for (int y = 0; y < 258; ++y)
    for (int x = 0; x < 289; ++x) differing += twice.iso.Pixel(x, y) != once.iso.Pixel(x, y);
  EXPECT_EQ(differing, 0);
}
