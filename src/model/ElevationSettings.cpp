#include "model/ElevationSettings.h"

#include <cstdio>

#include "elevation/VerticalScale.h"
#include "model/BrickModel.h"
#include "terrain/Error.h"

namespace terrabrick {

namespace {

std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string Metres(double metres) {
  return Format(metres >= 100 ? "%.0f m" : "%.3g m", metres);
}

std::string Region(const Elevation& e) {
  const ElevationRegion& r = e.region;
  return Format("%.6g", r.west) + "," + Format("%.6g", r.south) + "," + Format("%.6g", r.east) +
         "," + Format("%.6g", r.north) + (e.geographic ? " (degrees)" : "");
}

}  // namespace

Settings ElevationSettings(const Elevation& elevation, const Settings& user, HeightGrid& grid) {
  Settings settings = user;
  const TerrainParams& params = user.params;
  const ElevationScale scale = ScaleOf(elevation, params.BlockStep(),
                                       HeightDivisor(params.Steepness()), user.exaggeration);
  const double divisor = PlaceElevation(elevation, scale, params.Divisor(), grid);
  if (!(divisor >= static_cast<double>(TerrainParams::kMinDivisor.ToSingle())))
    throw Error("'" + elevation.fileName + "': exaggeration " + Format("%g", user.exaggeration) +
                " is too high for this region at this block size and steepness");
  settings.params.SetDivisor(Extended(static_cast<float>(divisor)));
  settings.quarterTurns = elevation.quarterTurns;
  settings.source = {
      {"Elevation", elevation.fileName},
      {"SHA-256", elevation.sha256},
      {"Region", Region(elevation)},
      {"Square", Metres(elevation.cellMetres * (kLatticeSpan + 1)) + " of ground, centred"},
      {"One stud", Metres(scale.studMetres)},
      {"One plate", Metres(scale.plateMetres * params.Divisor()) + " (exaggeration " +
                        Format("%g", user.exaggeration / params.Divisor()) + ")"},
  };
  return settings;
}

}  // namespace terrabrick
