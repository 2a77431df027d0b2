#include "export/ModelExport.h"

#include <filesystem>

#include "export/BrickModel.h"
#include "export/LDrawWriter.h"
#include "export/LgoWriter.h"
#include "export/PartsList.h"
#include "export/SafeFile.h"

namespace terrabrick {

void WriteModel(const HeightGrid& grid, const SaveSettings& settings, ModelFormat format,
                SafeFile& file, SaveProgress* progress) {
  const auto build = [&](ElementSink& sink) {
    BuildBrickModel(grid, settings.params, settings.Fill, sink, progress);
  };
  switch (format) {
    case ModelFormat::Lgo: {
      LgoSink sink(file);
      build(sink);
      break;
    }
    case ModelFormat::LDraw: {
      WriteLDrawHeader(file, std::filesystem::path(file.Path()).filename().string(), settings.made,
                       settings.params, settings.Fill);
      LDrawSink sink(file, settings.exactColours);
      build(sink);
      break;
    }
    case ModelFormat::PartsCsv:
    case ModelFormat::BrickLinkXml: {
      PartsCount counts;
      build(counts);
      if (format == ModelFormat::PartsCsv)
        WritePartsCsv(file, counts);
      else
        WriteBrickLinkXml(file, counts);
      break;
    }
  }
}

void SaveModel(const HeightGrid& grid, const SaveSettings& settings, ModelFormat format,
               const std::string& path, SaveProgress* progress) {
  SafeFile file(path);
  WriteModel(grid, settings, format, file, progress);
  file.Commit();
}

}  // namespace terrabrick
