#pragma once
// A real place read from an elevation file: its heights in metres on the
// grid's lattice, the ground size of one lattice step and where it came from.
// The lattice is laid out as the map view shows a grid: row i runs from west
// (0) to east (128), column j from north (0) to south (128), so north is up.

#include <string>

#include "terrain/HeightGrid.h"

namespace terrabrick {

// A region in the raster's own coordinates (degrees for a geographic raster).
struct ElevationRegion {
  double west, south, east, north;
};

struct Elevation {
  HeightGrid metres;       // the lattice, rows and columns 0..128
  double cellMetres = 0;   // ground between two neighbouring lattice points
  ElevationRegion region{};  // the region given, or the raster's extent
  bool geographic = false;   // the region is in degrees
  std::string fileName;      // without its folder
  std::string sha256;        // of the file, lower-case hexadecimal
  int quarterTurns = 0;      // 0..3, turned as a generated landscape turns

  // Turns the lattice's inner block as QuarterTurn turns a grid.
  void Turn(HeightGrid& scratch) {
    QuarterTurn(metres, scratch);
    quarterTurns = (quarterTurns + 1) % 4;
  }
};

}  // namespace terrabrick
