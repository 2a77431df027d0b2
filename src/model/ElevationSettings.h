#pragma once
// A real place drawn and built with the user's settings: its grid at the
// scale that block size, steepness and exaggeration call for, the divisor
// that keeps that scale, and the lines that tell the files what a stud and a
// plate stand for.

#include "elevation/Elevation.h"
#include "model/Settings.h"
#include "terrain/HeightGrid.h"

namespace terrabrick {

// Writes grid and returns the settings to draw and save with: the user's,
// with the divisor (their flattening times the scale's), the quarter turns
// and the source lines. Throws Error when the scale needs a divisor below the
// smallest one (too much exaggeration for this region, block size and
// steepness).
Settings ElevationSettings(const Elevation& elevation, const Settings& user, HeightGrid& grid);

}  // namespace terrabrick
