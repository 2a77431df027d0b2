// The reader of a build without GDAL: it reads nothing and says why.
#include <filesystem>

#include "elevation/ElevationReader.h"
#include "terrain/Error.h"

namespace terrabrick {

bool CanReadElevation() { return false; }

Elevation ReadElevation(const std::string& path, const std::optional<ElevationRegion>&) {
  throw Error("'" + std::filesystem::path(path).filename().string() +
              "': this build of terrabrick reads no elevation files (it was built without GDAL)");
}

}  // namespace terrabrick
