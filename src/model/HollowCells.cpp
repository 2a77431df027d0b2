#include "model/HollowCells.h"

#include <algorithm>

#include "model/Courses.h"

namespace terrabrick {

namespace {

// Fewer courses empty cost more parts around them than they save.
constexpr std::int32_t kMinCourses = 3;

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
  // Each group starts at a rib row.
  for (std::int32_t a = 0; a < n; a += kRoofSpan)
    for (std::int32_t b = 0; b < n; ++b) {
      // The rows from the rib while none must stay solid, and the lowest
      // first visible unit among them so far.
      std::int32_t hiddenBelow = INT32_MAX, best = 0, bestRows = 0, bestRoof = 0;
      for (std::int32_t x = a; x < std::min(n, a + kRoofSpan); ++x) {
        const HollowColumn& c = columns[static_cast<std::size_t>(x * n + b)];
        if (c.solid || c.top == 0) break;
        hiddenBelow = std::min(hiddenBelow, c.firstVisible);
        const std::int32_t rows = x - a + 1, at = RoofUnder(hiddenBelow);
        if (at == 0) break;
        const std::int32_t empty = (rows - 1) * (at - kFirstCourse);
        if (rows > 1 && FindPartKind(1, rows, kBrickPlates) && empty > best)
          best = empty, bestRows = rows, bestRoof = at;
      }
      if (bestRows == 0) continue;
      for (std::int32_t x = a; x < a + bestRows; ++x) roof[static_cast<std::size_t>(x * n + b)] = bestRoof;
      span[static_cast<std::size_t>(a * n + b)] = bestRows;
    }
}

}  // namespace terrabrick
