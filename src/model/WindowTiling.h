#pragma once
// Exact tiling of a small window of cells, at most 8 x 8 (one bit per cell,
// bit row * 8 + column), with given rectangles: finds a tiling that leaves
// fewer loose rectangles, then fewer rectangles, than a known one. The search
// is depth-first from the first open cell in row order and stops after a
// fixed number of steps, so it costs a bounded time whatever the window holds.

#include <array>
#include <cstdint>

namespace terrabrick {

class WindowTiling {
 public:
  static constexpr std::int32_t kSide = 8;
  // Placements per first cell: room for every plate footprint both ways
  // round (the planner asserts it); Add throws past it.
  static constexpr std::int32_t kMaxPerCell = 32;

  struct Placement {
    std::uint64_t mask;  // the cells it covers; its lowest bit is its first cell
    bool loose;          // nothing will hold it
    std::int32_t id;     // the caller's name for it
  };

  void Clear();
  // Placements of one first cell go in the order they should be tried.
  void Add(const Placement& placement);
  // Searches for a tiling of exactly `cells` better than (loose, count);
  // true if one was found, its placements then in Chosen().
  bool Improve(std::uint64_t cells, std::int32_t loose, std::int32_t count, std::int64_t steps);

  const Placement* Chosen() const { return best_.data(); }
  std::int32_t ChosenCount() const { return bestCount_; }

 private:
  void Search(std::uint64_t covered, std::int32_t loose, std::int32_t depth);

  std::array<std::array<Placement, kMaxPerCell>, kSide * kSide> at_{};
  std::array<std::int32_t, kSide * kSide> count_{};
  std::array<Placement, kSide * kSide> path_{}, best_{};
  std::uint64_t cells_ = 0;
  std::int32_t bestLoose_ = 0, bestCount_ = 0, largest_ = 1;
  std::int64_t steps_ = 0;
  bool found_ = false;
};

}  // namespace terrabrick
