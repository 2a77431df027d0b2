#pragma once
// The terrain store: 130 x 130 single-precision heights, row after row. The
// generator fills the 129 x 129 lattice (rows/columns 0..128); everything else
// reads only the inner 128 x 128 block. Row and column 129 are spare.

#include <array>
#include <cstdint>

namespace terrabrick {

inline constexpr int kGridStride = 130;    // cells per stored row
inline constexpr int kLatticeSpan = 128;   // N: lattice indexes run 0..N
inline constexpr int kInnerSize = 128;     // inner block is 0..127 each way

struct HeightGrid {
  std::array<float, kGridStride * kGridStride> cells{};  // all 0.0 at start

  float& at(int row, int column) { return cells[row * kGridStride + column]; }
  float at(int row, int column) const { return cells[row * kGridStride + column]; }
};

// 2 to the power k for k = 0..14; entry Position of the block scroll bar is the block step.
inline constexpr std::array<std::int32_t, 15> PowersOfTwo = {
    1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384};

// Lowest and highest height of the inner block at the moment of the scan.
struct HeightRange {
  float Low;
  float High;
};

// Scans the inner block; starts from 99999 / -99999, both tests strict.
HeightRange ScanHeightRange(const HeightGrid& grid);

// Turns the inner block a quarter turn in place: (a, b) moves to (127 - b, a).
// scratch receives a bit-for-bit copy of the grid before the turn.
void QuarterTurn(HeightGrid& grid, HeightGrid& scratch);

}  // namespace terrabrick
