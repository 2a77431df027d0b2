#pragma once
// Saving the current landscape as a model file, in any of the formats the
// program writes. Every format goes through SafeFile: nothing is lost on
// failure or cancel.

#include <string>

#include "display/TerrainParams.h"
#include "export/SafeFile.h"
#include "export/SaveProgress.h"
#include "terrain/HeightGrid.h"

namespace terrabrick {

// The last three describe the build-ready model: larger parts, bonded
// layers, one building step per layer.
enum class ModelFormat {
  Lgo,
  LDraw,
  PartsCsv,
  BrickLinkXml,
  BuildReadyLDraw,
  BuildReadyPartsCsv,
  BuildReadyBrickLinkXml
};

// The build-ready model's format of the same kind of file; the LGO file has none.
ModelFormat BuildReadyFormat(ModelFormat format);

struct SaveSettings {
  TerrainParams params;
  bool Fill = true;
  bool exactColours = false;  // LDraw: direct colours, not the nearest brick colours
};

// Writes the model into an open file and leaves the commit to the caller, so
// that several files can be put in place together once all are written.
void WriteModel(const HeightGrid& grid, const SaveSettings& settings, ModelFormat format,
                SafeFile& file, SaveProgress* progress = nullptr);

void SaveModel(const HeightGrid& grid, const SaveSettings& settings, ModelFormat format,
               const std::string& path, SaveProgress* progress = nullptr);

}  // namespace terrabrick
