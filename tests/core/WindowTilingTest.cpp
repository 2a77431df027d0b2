#include "model/WindowTiling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <stdexcept>

using terrabrick::WindowTiling;

namespace {

std::uint64_t Rect(int row, int column, int rows, int columns) {
  std::uint64_t mask = 0;
  for (int r = row; r < row + rows; ++r)
    for (int c = column; c < column + columns; ++c)
      mask |= std::uint64_t{1} << (r * WindowTiling::kSide + c);
  return mask;
}

// Every rectangle up to rows x columns inside the block at the origin, loose
// or not as `loose` says, larger ones first for each first cell.
void AddAll(WindowTiling& tiling, int rows, int columns, bool (*loose)(std::uint64_t)) {
  int id = 0;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      for (int h = rows - r; h >= 1; --h)
        for (int w = columns - c; w >= 1; --w) {
          const std::uint64_t m = Rect(r, c, h, w);
          tiling.Add({m, loose(m), id++});
        }
}

}  // namespace

TEST(WindowTiling, FindsFewerLooseThenFewerPlacements) {
  WindowTiling tiling;
  // A 3 x 4 block: only rectangles over the cell at row 0, column 3 are held.
  const std::uint64_t anchor = Rect(0, 3, 1, 1);
  tiling.Clear();
  AddAll(tiling, 3, 4, [](std::uint64_t m) { return (m & (std::uint64_t{1} << 3)) == 0; });
  ASSERT_TRUE(tiling.Improve(Rect(0, 0, 3, 4), 3, 3, 1'000'000));
  // One rectangle covers everything and holds: no loose one is left.
  ASSERT_EQ(tiling.ChosenCount(), 1);
  EXPECT_EQ(tiling.Chosen()[0].mask, Rect(0, 0, 3, 4));
  EXPECT_FALSE(tiling.Chosen()[0].loose);
  EXPECT_NE(tiling.Chosen()[0].mask & anchor, 0u);

  // Only a better tiling counts: none beats one held rectangle.
  EXPECT_FALSE(tiling.Improve(Rect(0, 0, 3, 4), 0, 1, 1'000'000));

  // Fewer loose rectangles win over fewer rectangles: with the whole block
  // not allowed, the best has the held column 3 on its own and the rest as
  // one loose rectangle (1 loose, 2 in all), not two loose halves.
  tiling.Clear();
  int id = 0;
  for (int h = 3; h >= 1; --h) tiling.Add({Rect(0, 3, h, 1), false, id++});
  tiling.Add({Rect(0, 0, 3, 3), true, id++});
  tiling.Add({Rect(0, 0, 3, 2), true, id++});
  tiling.Add({Rect(0, 2, 3, 2), true, id++});
  ASSERT_TRUE(tiling.Improve(Rect(0, 0, 3, 4), 2, 2, 1'000'000));
  EXPECT_EQ(tiling.ChosenCount(), 2);
  int loose = 0;
  for (int k = 0; k < tiling.ChosenCount(); ++k) loose += tiling.Chosen()[k].loose ? 1 : 0;
  EXPECT_EQ(loose, 1);
}

TEST(WindowTiling, StopsAfterItsSteps) {
  // The 8 x 8 window in loose squares 1 x 1 .. 8 x 8, larger first: one
  // step finds nothing, enough steps find the single 8 x 8.
  WindowTiling tiling;
  tiling.Clear();
  int id = 0;
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c)
      for (int side = 8 - std::max(r, c); side >= 1; --side) tiling.Add({Rect(r, c, side, side), true, id++});
  EXPECT_FALSE(tiling.Improve(~std::uint64_t{0}, 64, 64, 1));
  ASSERT_TRUE(tiling.Improve(~std::uint64_t{0}, 64, 64, 100));
  EXPECT_EQ(tiling.ChosenCount(), 1);
}

TEST(WindowTiling, RefusesMorePlacementsOfOneCellThanItHolds) {
  // Every rectangle of the 8 x 8 window with the first cell at the corner
  // (64) is more than a cell holds: the one past the room fails loudly
  // instead of vanishing from the search.
  WindowTiling tiling;
  tiling.Clear();
  int added = 0;
  EXPECT_THROW(
      for (int h = 8; h >= 1; --h) for (int w = 8; w >= 1; --w) {
        tiling.Add({Rect(0, 0, h, w), true, added});
        ++added;
      },
      std::length_error);
  EXPECT_EQ(added, WindowTiling::kMaxPerCell);
}
