#pragma once
// Saving the current landscape as a model file, in any of the formats the
// program writes. Every format goes through SafeFile: nothing is lost on
// failure or cancel.

#include <string>

#include "display/TerrainParams.h"
#include "export/LandscapeRecord.h"
#include "export/SafeFile.h"
#include "export/SaveProgress.h"
#include "terrain/HeightGrid.h"

namespace terrabrick {

enum class ModelFormat { Lgo, LDraw, PartsCsv, BrickLinkXml };

struct SaveSettings {
  TerrainParams params;
  bool Fill = true;
  bool exactColours = false;  // LDraw: direct colours, not the nearest brick colours
  LandscapeRecord made{};     // recorded in the LDraw header
};

// Writes the model into an open file and leaves the commit to the caller, so
// that several files can be put in place together once all are written.
void WriteModel(const HeightGrid& grid, const SaveSettings& settings, ModelFormat format,
                SafeFile& file, SaveProgress* progress = nullptr);

void SaveModel(const HeightGrid& grid, const SaveSettings& settings, ModelFormat format,
               const std::string& path, SaveProgress* progress = nullptr);

}  // namespace terrabrick
