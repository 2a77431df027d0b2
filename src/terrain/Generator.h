#pragma once
// Midpoint-displacement generator: fills the 129 x 129 lattice of a grid from
// four random corners in seven stages. The draw order below is binding: it is
// what makes a seed reproduce its landscape bit for bit.

#include "terrain/Arithmetic.h"
#include "terrain/HeightGrid.h"
#include "terrain/RandomSource.h"

namespace terrabrick {

// 0.5 to the power (0.5 x Smoothness), correctly rounded to extended. Exact
// for whole exponents; may be 0 (underflow) or infinite, which the first
// Deviation update then reports as an overflow.
Extended SmoothnessFactor(float Smoothness);

// Mean of four neighbours, added in this order, plus one Gaussian offset.
// The draw comes first, before any neighbour is used.
float DisplaceFromFour(RandomSource& random, float Deviation, float a, float b, float c, float d);
float DisplaceFromThree(RandomSource& random, float Deviation, float a, float b, float c);

// Rewrites the whole lattice of grid from random's current seed. On an error
// the cells written so far keep their new values.
void GenerateHeights(HeightGrid& grid, RandomSource& random, bool Addition, float Smoothness,
                     float StartDeviation);

}  // namespace terrabrick
