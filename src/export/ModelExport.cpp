#include "export/ModelExport.h"

#include "export/BrickModel.h"
#include "export/LgoWriter.h"
#include "export/SafeFile.h"
#include "terrain/Arithmetic.h"

namespace terrabrick {

void SaveModel(const HeightGrid& grid, const SaveSettings& settings, ModelFormat format,
               const std::string& path, SaveProgress* progress) {
  SafeFile file(path);
  switch (format) {
    case ModelFormat::Lgo: {
      LgoSink sink(file);
      BuildBrickModel(grid, settings.params, settings.Fill, sink, progress);
      break;
    }
    default:
      throw TerrainError("This file format cannot be written yet");
  }
  file.Commit();
}

}  // namespace terrabrick
