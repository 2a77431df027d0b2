#include "export/ModelExport.h"

#include <filesystem>

#include "export/BrickModel.h"
#include "export/BuildReadyLDraw.h"
#include "export/LDrawWriter.h"
#include "export/LgoWriter.h"
#include "export/PartsList.h"
#include "export/SafeFile.h"

namespace terrabrick {

ModelFormat BuildReadyFormat(ModelFormat format) {
  switch (format) {
    case ModelFormat::LDraw:
      return ModelFormat::BuildReadyLDraw;
    case ModelFormat::PartsCsv:
      return ModelFormat::BuildReadyPartsCsv;
    case ModelFormat::BrickLinkXml:
      return ModelFormat::BuildReadyBrickLinkXml;
    default:
      return format;
  }
}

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
      WriteLDrawHeader(file, std::filesystem::path(file.Path()).filename().string());
      LDrawSink sink(file, settings.exactColours);
      build(sink);
      break;
    }
    case ModelFormat::BuildReadyLDraw:
      WriteBuildReadyLDraw(grid, settings.params, file,
                           std::filesystem::path(file.Path()).filename().string(), progress);
      break;
    case ModelFormat::PartsCsv:
    case ModelFormat::BrickLinkXml:
    case ModelFormat::BuildReadyPartsCsv:
    case ModelFormat::BuildReadyBrickLinkXml: {
      PartsCount counts;
      if (format == ModelFormat::PartsCsv || format == ModelFormat::BrickLinkXml)
        build(counts);
      else
        PlanBuildReady(grid, settings.params, counts, progress);
      if (format == ModelFormat::PartsCsv || format == ModelFormat::BuildReadyPartsCsv)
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
