#pragma once
// How a real place stands in bricks: one stud is a block of lattice cells of
// ground, one plate is 0.4 stud (3.2 mm against 8 mm) divided by the
// exaggeration, and with the steepness's height divisor a plate is that many
// levels. The heights are written into the grid so that a cell's level is its
// height in levels above sea level plus (2 - kShoreMargin): 0 m and below is
// water at water level 1, anything higher is land, the summit the top. As a
// level is the height over the grid's range divided by a divisor, the divisor
// that keeps the scale follows from the range (TrueScaleDivisor).

#include <cstdint>

#include "elevation/Elevation.h"
#include "terrain/HeightGrid.h"

namespace terrabrick {

// Plate height over stud width: 3.2 mm over 8 mm.
inline constexpr double kPlateOverStud = 0.4;
// Sea level sits this far (in levels) below the land's first level, so that
// rounding can never lift it onto land.
inline constexpr double kShoreMargin = 1.0 / 16;

struct ElevationScale {
  double studMetres;   // ground that one stud (one column) stands for
  double plateMetres;  // height that one plate stands for
  double levelMetres;  // height of one level, before any flattening
};

// blockStep cells make a stud; heightDivisor levels make a plate.
ElevationScale ScaleOf(const Elevation& elevation, std::int32_t blockStep,
                       std::int32_t heightDivisor, double exaggeration);

// Writes the lattice into grid (in unflattened levels, negated: high ground
// is negative) and returns the divisor that gives the grid's cells their
// levels at this scale, flattened by `flatten`.
double PlaceElevation(const Elevation& elevation, const ElevationScale& scale, double flatten,
                      HeightGrid& grid);

}  // namespace terrabrick
