#include "model/HollowCells.h"

#include <algorithm>

#include "model/Courses.h"

namespace terrabrick {

namespace {

// One course empty under the roof already pays for it, the roof being one
// part over a pair of lines; a group that empties fewer than four brick
// cells in each line does not.
constexpr std::int32_t kMinCourses = 2;
constexpr std::int32_t kMinEmpty = 4 * kBrickPlates;

// The highest brick course start whose brick ends at or below `hiddenBelow`,
// or 0 if none leaves a course empty under it.
std::int32_t RoofUnder(std::int32_t hiddenBelow) {
  const std::int32_t courses = (hiddenBelow - kFirstCourse) / kBrickPlates;  // whole bricks below
  // The roof brick is the last of them; the courses under it stay empty.
  return courses >= kMinCourses ? kFirstCourse + (courses - 1) * kBrickPlates : 0;
}

}  // namespace

void HollowRoofs(std::span<const HollowColumn> columns, std::int32_t n, std::span<std::int32_t> roof,
                 std::span<std::int32_t> span) {
  const auto cells = static_cast<std::ptrdiff_t>(n) * n;
  std::fill(roof.begin(), roof.begin() + cells, 0);
  std::fill(span.begin(), span.begin() + cells, 0);
  // Each group starts at a rib row and spans two lines of columns, b and
  // b + 1, under one 2-wide roof brick: single lines leave the solid parts
  // around them so short that they cost more than their empty cells save.
  // Both start beside the edge.
  for (std::int32_t a = kFirstRib; a < n; a += kRoofSpan)
    for (std::int32_t b = kFirstRib; b + kRoofLines <= n; b += kRoofLines) {
      // The rows from the rib while none must stay solid, and the lowest
      // first visible unit among them so far.
      std::int32_t hiddenBelow = INT32_MAX, best = 0, bestRows = 0, bestRoof = 0;
      for (std::int32_t x = a; x < std::min(n, a + kRoofSpan); ++x) {
        bool solid = false;
        for (std::int32_t w = b; w < b + kRoofLines; ++w) {
          const HollowColumn& c = columns[static_cast<std::size_t>(x * n + w)];
          solid = solid || c.solid || c.top == 0;
          hiddenBelow = std::min(hiddenBelow, c.firstVisible);
        }
        if (solid) break;
        const std::int32_t rows = x - a + 1, at = RoofUnder(hiddenBelow);
        if (at == 0) break;
        const std::int32_t empty = (rows - 1) * (at - kFirstCourse);
        if (rows > 1 && FindPartKind(kRoofLines, rows, kBrickPlates) && empty >= kMinEmpty && empty > best)
          best = empty, bestRows = rows, bestRoof = at;
      }
      if (bestRows == 0) continue;
      for (std::int32_t w = b; w < b + kRoofLines; ++w) {
        for (std::int32_t x = a; x < a + bestRows; ++x) roof[static_cast<std::size_t>(x * n + w)] = bestRoof;
        span[static_cast<std::size_t>(a * n + w)] = bestRows;
      }
    }
}

}  // namespace terrabrick
