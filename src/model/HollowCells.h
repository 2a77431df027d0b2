#pragma once
// Which cells a hollow build-ready model leaves out. Every kRoofSpan-th row
// of columns from the one beside the edge is a rib, built solid from the
// ground. The columns of the rows between two ribs stand in groups two lines
// wide: the two rib columns and up to kRoofSpan - 1 rows after them, as many
// as a 2 x N brick spans and as leave the most cells empty. A group whose columns are hidden deep enough
// is empty from above the ground's plate up to its roof: one brick course,
// wholly hidden, laid as one brick from the rib's columns across the group,
// so that it rests on the rib; the visible cells and everything else above
// the roof stay. Each empty cell lies below the lowest neighbour's top by
// more than a brick, so no empty cell shows.

#include <cstdint>
#include <span>

#include "model/PartCatalogue.h"

namespace terrabrick {

// Rows from one rib to the next: the longest roof brick, over the rib's
// column and the group's empty ones.
inline constexpr std::int32_t kRoofSpan = 8;
// Lines of columns (along b) a group spans side by side.
inline constexpr std::int32_t kRoofLines = 2;
static_assert(FindPartKind(kRoofLines, kRoofSpan, kBrickPlates).has_value());

// The first rib row, and the first line of columns the pairs start at: row
// and line 0 are on the edge and always show, so the first groups start
// beside them (and the solid band along the edge stays thin).
inline constexpr std::int32_t kFirstRib = 1;

// Whether row a (counted from 0) is a rib.
constexpr bool IsRibRow(std::int32_t a) { return a % kRoofSpan == kFirstRib; }

// One column as the hollowing sees it: its top and first visible unit
// (Courses.h heights), and whether it must stay solid (built on its own courses).
struct HollowColumn {
  std::int32_t top = 0;
  std::int32_t firstVisible = 0;
  bool solid = false;
};

// For n x n columns (row after row), the bottom of each column's roof brick:
// the column is empty from unit 1 up to it. 0 where a column stays solid. A
// group's roof is one height, a brick course start, so its roof brick can
// be one part; a rib column's roof entry is that of the group it starts, and
// its span entry the rows the roof brick covers (0 for other columns).
void HollowRoofs(std::span<const HollowColumn> columns, std::int32_t n, std::span<std::int32_t> roof,
                 std::span<std::int32_t> span);

}  // namespace terrabrick
