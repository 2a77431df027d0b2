#include "elevation/VerticalScale.h"

namespace terrabrick {

namespace {
constexpr double kLevelScale = 255.0;   // a grid's range spans this many levels at divisor 1
constexpr double kFirstLandLevel = 2.0;  // one above the start water level
}  // namespace

ElevationScale ScaleOf(const Elevation& elevation, std::int32_t blockStep,
                       std::int32_t heightDivisor, double exaggeration) {
  const double stud = blockStep * elevation.cellMetres;
  const double plate = kPlateOverStud * stud / exaggeration;
  return {stud, plate, plate / heightDivisor};
}

double PlaceElevation(const Elevation& elevation, const ElevationScale& scale, double flatten,
                      HeightGrid& grid) {
  // A cell's level is -(its value) x 255 / range / divisor; with the divisor
  // flatten x 255 / range it is -(value) / flatten.
  const double sea = (kFirstLandLevel - kShoreMargin) * flatten;
  for (int i = 0; i <= kLatticeSpan; ++i)
    for (int j = 0; j <= kLatticeSpan; ++j)
      grid.at(i, j) = static_cast<float>(-(elevation.metres.at(i, j) / scale.levelMetres + sea));
  const HeightRange range = ScanHeightRange(grid);
  return flatten * kLevelScale / (static_cast<double>(range.High) - range.Low);
}

}  // namespace terrabrick
