#include "model/WindowTiling.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace terrabrick {

void WindowTiling::Clear() {
  count_.fill(0);
  largest_ = 1;
}

void WindowTiling::Add(const Placement& placement) {
  const std::int32_t first = std::countr_zero(placement.mask);
  // Callers prove their placements fit (a static_assert against the
  // catalogue); one more would silently lose tilings.
  if (count_[first] == kMaxPerCell)
    throw std::length_error("WindowTiling: more placements of one first cell than kMaxPerCell");
  at_[first][count_[first]++] = placement;
  largest_ = std::max(largest_, std::popcount(placement.mask));
}

bool WindowTiling::Improve(std::uint64_t cells, std::int32_t loose, std::int32_t count,
                           std::int64_t steps) {
  cells_ = cells;
  bestLoose_ = loose;
  bestCount_ = count;
  steps_ = steps;
  found_ = false;
  Search(0, 0, 0);
  return found_;
}

void WindowTiling::Search(std::uint64_t covered, std::int32_t loose, std::int32_t depth) {
  if (--steps_ < 0) return;
  const std::uint64_t open = cells_ & ~covered;
  if (open == 0) {
    if (loose < bestLoose_ || (loose == bestLoose_ && depth < bestCount_)) {
      bestLoose_ = loose;
      bestCount_ = depth;
      std::copy_n(path_.begin(), depth, best_.begin());
      found_ = true;
    }
    return;
  }
  // The open cells need at least this many more rectangles.
  const std::int32_t more = (std::popcount(open) + largest_ - 1) / largest_;
  if (loose > bestLoose_ || (loose == bestLoose_ && depth + more >= bestCount_)) return;
  const std::int32_t first = std::countr_zero(open);
  for (std::int32_t k = 0; k < count_[first]; ++k) {
    const Placement& p = at_[first][k];
    if (p.mask & covered) continue;
    path_[depth] = p;
    Search(covered | p.mask, loose + (p.loose ? 1 : 0), depth + 1);
  }
}

}  // namespace terrabrick
