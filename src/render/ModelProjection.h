#pragma once
// Where the brick model stands in a picture: the grid of studs (row r,
// column s) and plate heights z seen from the isometric view's corner, the
// one with the last row and column nearest, from 30 degrees above the ground
// (the isometric view's two pixels across for one down). A larger r moves
// left and down, a larger s right and down, a larger z up.

#include <algorithm>
#include <cstdint>

namespace terrabrick {

// Proportions of a brick seen this way, in units of the picture's width per
// stud: a stud is 20 LDU wide, a plate 8 LDU tall, a stud 4 LDU tall and 12
// LDU across. Seen from 30 degrees, 20 LDU along the ground make 20 / sqrt 2
// across the picture and heights shrink by cos 30.
inline constexpr double kPlateRise = 8 * 0.8660254037844386 / (20 / 1.4142135623730951);
inline constexpr double kStudRise = kPlateRise / 2;
inline constexpr double kStudRadius = 6 / (20 / 1.4142135623730951);  // across the picture

struct ImagePoint {
  double x;
  double y;
};

struct ModelProjection {
  double unit = 1;           // picture units across per stud of s - r
  double originX = 0;        // where r = s = z = 0 stands
  double originY = 0;

  ImagePoint At(double r, double s, double z) const {
    return {originX + (s - r) * unit, originY + ((r + s) / 2 - z * kPlateRise) * unit};
  }
};

// What a picture must hold: rows and columns first..last (both ways the
// same, the grid being square) and plate units 0..top.
struct ModelExtent {
  std::int32_t first = 0;
  std::int32_t last = -1;
  std::int64_t top = 0;
};

// The projection that shows the whole extent as large as fits a width x
// height picture with margin left free on every side, centred.
inline ModelProjection FitProjection(const ModelExtent& extent, double width, double height,
                                     double margin) {
  const double count = std::max<double>(extent.last - extent.first + 1, 1);
  // In units: across, the corners s - r = -count .. count; down, from the top
  // of the backmost column's studs to the front corner on the ground.
  const double across = 2 * count;
  const double down = count + static_cast<double>(extent.top) * kPlateRise + kStudRise;
  ModelProjection p;
  p.unit = std::max(std::min((width - 2 * margin) / across, (height - 2 * margin) / down), 0.0);
  const double highest = extent.first - static_cast<double>(extent.top) * kPlateRise - kStudRise;
  p.originX = width / 2;
  p.originY = (height - down * p.unit) / 2 - highest * p.unit;
  return p;
}

}  // namespace terrabrick
