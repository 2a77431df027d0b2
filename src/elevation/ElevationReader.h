#pragma once
// Reads a single-band elevation raster (SRTM .hgt, GeoTIFF, DTED, ASCII grid,
// 16-bit PNG: whatever GDAL reads; its first band, in metres) into the grid's
// lattice. The largest square of ground centred on the region is resampled,
// averaging, to 129 x 129 points with square ground cells; a geographic
// raster is first projected onto a transverse Mercator plane centred on the
// square. Voids within land are filled from their surroundings; no-data at the
// sea is sea (0 m). Memory stays bounded: a region more than kMaxReadSide
// pixels across is read through a downsampled buffer, and one that would need
// reading more than kMaxSourceSide pixels across (no overview small enough)
// is refused.

#include <optional>
#include <string>

#include "elevation/Elevation.h"

namespace terrabrick {

inline constexpr int kMaxReadSide = 2048;     // the read buffer, per side
inline constexpr int kMaxSourceSide = 16384;  // read from the file to fill it, per side

// Throws Error, its message one line naming the file, for a file that cannot
// be read, a region that is empty or leaves the raster, a raster without
// data or of one value, and one too large to read in bounded memory.
Elevation ReadElevation(const std::string& path, const std::optional<ElevationRegion>& region);

// Whether this build reads elevation files (it needs GDAL).
bool CanReadElevation();

}  // namespace terrabrick
