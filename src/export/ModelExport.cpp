#include "export/ModelExport.h"

#include "export/BrickModel.h"
#include "export/LgoWriter.h"
#include "export/SafeFile.h"
#include "terrain/Arithmetic.h"

namespace terrabrick {

void WriteModel(const HeightGrid& grid, const SaveSettings& settings, ModelFormat format,
                SafeFile& file, SaveProgress* progress) {
  switch (format) {
    case ModelFormat::Lgo: {
      LgoSink sink(file);
      BuildBrickModel(grid, settings.params, settings.Fill, sink, progress);
      break;
    }
    default:
      throw TerrainError("This file format cannot be written yet");
  }
}

void SaveModel(const HeightGrid& grid, const SaveSettings& settings, ModelFormat format,
               const std::string& path, SaveProgress* progress) {
  SafeFile file(path);
  WriteModel(grid, settings, format, file, progress);
  file.Commit();
}

}  // namespace terrabrick
