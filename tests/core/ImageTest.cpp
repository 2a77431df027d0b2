#include <gtest/gtest.h>

#include "display/Image.h"

using namespace terrabrick;

TEST(VerticalLine, CoversStartStopsBeforeEndAndClips) {
  struct Case {
    int x, y, yEnd;
    int first, last;  // rows expected in column x; none when last < first
  };
  const Case cases[] = {
      {1, 4, 1, 2, 4},    // upward: start pixel 4 down to 2, end pixel 1 not drawn
      {1, 1, 4, 1, 3},    // downward: 1 to 3
      {1, 3, 3, 0, -1},   // zero length draws nothing
      {1, 3, 2, 3, 3},    // one pixel
      {1, 9, -5, 0, 5},   // clipped at both ends
      {1, -2, -9, 0, -1}, // wholly above
      {1, 6, 8, 0, -1},   // starts below the last row
      {0, 2, 0, 1, 2},    // first column
      {3, 0, 6, 0, 5},    // last column, runs to the bottom edge
      {-1, 4, 0, 0, -1},  // left of the image
      {4, 4, 0, 0, -1},   // right of the image
  };
  constexpr Colour kBack = 0x111111, kPen = 0xABCDEF;
  for (const Case& c : cases) {
    Image<4, 6> image(kBack);
    image.VerticalLine(c.x, c.y, c.yEnd, kPen);
    for (int x = 0; x < 4; ++x)
      for (int y = 0; y < 6; ++y) {
        const bool drawn = x == c.x && y >= c.first && y <= c.last;
        EXPECT_EQ(image.Pixel(x, y), drawn ? kPen : kBack)
            << "line x " << c.x << " from " << c.y << " to " << c.yEnd << " at " << x << "," << y;
      }
  }
}

TEST(VerticalLine, ExtremeEndsDoNotOverflow) {
  EXPECT_EQ(ClipLineRows(5, INT32_MIN, 10).Count(), 6);
  EXPECT_EQ(ClipLineRows(INT32_MAX, 3, 10).Count(), 6);
  EXPECT_EQ(ClipLineRows(INT32_MIN, INT32_MAX, 10).Count(), 10);
}
