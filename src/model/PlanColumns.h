#pragma once
// The planner over columns given one by one instead of sampled from a grid,
// with a choice of its optional passes: small hand-drawn landscapes show
// what each pass places.

#include <cstdint>
#include <span>

#include "model/BuildPlan.h"

namespace terrabrick {

// The passes that may be left out; the row-order tiling always runs, as it
// covers whatever the others leave.
enum class PlanPass : std::uint32_t {
  AnchorThinStretches = 1u << 0,  // the ground's thin stretches, from the taller columns
  OneWayOut = 1u << 1,            // lonely cells with one hidden cell to join
  LastChanceSeams = 1u << 2,      // seams between pieces that no later layer can tie
  LonelyAndSeams = 1u << 3,       // other lonely cells, and cells beside another piece
  RetileGroundWindows = 1u << 4,  // the ground's 8 x 8 windows tiled exactly
  TieTowers = 1u << 5,            // columns of 1 x 1 parts tied to a neighbour
};
inline constexpr std::uint32_t kAllPlanPasses = (1u << 6) - 1;
// Not a pass left out but one added: the hidden inside left empty under
// roofs that rest on ribs (HollowCells.h); the roofs are laid first.
inline constexpr std::uint32_t kHollowPlan = 1u << 6;

// One column: its height in plate units (0: none) and the LDraw colours of
// its 1 x 1 brick and plate, as the 1 x 1 model gives them.
struct PlanColumn {
  std::int32_t top = 0;
  std::int32_t brickColour = 0;
  std::int32_t plateColour = 0;
};

// Plans n x n columns (row after row; row and column positions from -n / 2)
// with the passes in `passes` (PlanPass bits) and hands the plan to the sink.
PlanCounts PlanColumns(std::span<const PlanColumn> columns, std::int32_t n, std::uint32_t passes,
                       PlanSink& sink);

}  // namespace terrabrick
