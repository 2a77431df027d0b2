#include "elevation/VoidFill.h"

#include <cstddef>

namespace terrabrick {

namespace {

// A shore's mean height, in metres, at most: higher ground around a void that
// reaches the edge is land. The first pixels inland of a steep coast average
// tens of metres (Kauai's, at 3 arc-seconds: 79 m).
constexpr double kShoreRim = 100.0;

constexpr int kSide[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

bool Inside(const ElevationBuffer& b, int x, int y) {
  return x >= 0 && y >= 0 && x < b.width && y < b.height;
}

// Fills one void's cells layer by layer from its rim; cells is the void.
void FillFromRim(ElevationBuffer& b, std::vector<std::size_t>& cells) {
  std::vector<std::size_t> later, now;
  std::vector<float> values;
  while (!cells.empty()) {
    now.clear();
    later.clear();
    values.clear();
    for (const std::size_t c : cells) {
      const int x = static_cast<int>(c % b.width), y = static_cast<int>(c / b.width);
      double sum = 0;
      int n = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if ((dx != 0 || dy != 0) && Inside(b, x + dx, y + dy) && b.Known(x + dx, y + dy)) {
            sum += b.at(x + dx, y + dy);
            ++n;
          }
      if (n == 0) {
        later.push_back(c);
      } else {
        now.push_back(c);
        values.push_back(static_cast<float>(sum / n));
      }
    }
    // A layer takes its values only from what was known before it.
    for (std::size_t k = 0; k < now.size(); ++k) {
      b.metres[now[k]] = values[k];
      b.known[now[k]] = 1;
    }
    cells.swap(later);
  }
}

}  // namespace

bool FillVoids(ElevationBuffer& b) {
  const std::size_t count = static_cast<std::size_t>(b.width) * b.height;
  std::vector<std::uint8_t> seen(count, 0);
  std::vector<std::size_t> cells, stack;
  bool anyKnown = false;
  for (std::size_t start = 0; start < count; ++start) {
    if (b.known[start]) anyKnown = true;
    if (b.known[start] || seen[start]) continue;
    // Gather the void and count the sea and land cells along its rim.
    cells.clear();
    stack.assign(1, start);
    seen[start] = 1;
    std::size_t sea = 0, land = 0;
    double rim = 0;  // the sum of the rim's heights
    bool edge = false;
    while (!stack.empty()) {
      const std::size_t c = stack.back();
      stack.pop_back();
      cells.push_back(c);
      const int x = static_cast<int>(c % b.width), y = static_cast<int>(c / b.width);
      for (const auto& d : kSide) {
        const int nx = x + d[0], ny = y + d[1];
        if (!Inside(b, nx, ny)) {
          edge = true;
          continue;
        }
        const std::size_t n = static_cast<std::size_t>(ny) * b.width + nx;
        if (b.known[n]) {
          (b.metres[n] <= 0.0f ? sea : land) += 1;
          rim += b.metres[n];
        } else if (!seen[n]) {
          seen[n] = 1;
          stack.push_back(n);
        }
      }
    }
    if (sea + land == 0) continue;  // nothing around it: no data at all
    // Sea: a void mostly rimmed by sea, or one reaching the edge of the data
    // from a low shore (a raster whose sea is all no-data).
    if (sea >= land || (edge && rim / static_cast<double>(sea + land) <= kShoreRim)) {
      for (const std::size_t c : cells) {
        b.metres[c] = 0.0f;
        b.known[c] = 1;
      }
    } else {
      FillFromRim(b, cells);
    }
  }
  return anyKnown;
}

}  // namespace terrabrick
