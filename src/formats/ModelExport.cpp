#include "formats/ModelExport.h"

#include <array>
#include <filesystem>
#include <stdexcept>

#include "booklet/InstructionsWriter.h"
#include "formats/BuildReadyLDraw.h"
#include "formats/LDrawWriter.h"
#include "formats/LgoWriter.h"
#include "formats/PartsList.h"
#include "model/Baseplates.h"
#include "model/BrickModel.h"

namespace terrabrick {

namespace {

void Build(const HeightGrid& grid, const Settings& settings, ElementSink& sink,
           SaveProgress* progress) {
  BuildBrickModel(grid, settings.params, settings.fill, sink, progress);
}

void WriteLgo(const HeightGrid& grid, const Settings& settings, SafeFile& file,
              SaveProgress* progress) {
  LgoSink sink(file);
  Build(grid, settings, sink, progress);
}

void WriteLDraw(const HeightGrid& grid, const Settings& settings, SafeFile& file,
                SaveProgress* progress) {
  WriteLDrawHeader(file, std::filesystem::path(file.Path()).filename().string(), settings);
  LDrawSink sink(file, settings.exactColours, settings.Colours());
  Build(grid, settings, sink, progress);
}

// A parts list of the 1 x 1 model, written by one of the list writers.
template <void (*WriteList)(SafeFile&, const PartsCount&)>
void WriteParts(const HeightGrid& grid, const Settings& settings, SafeFile& file,
                SaveProgress* progress) {
  PartsCount counts(settings.Colours());
  Build(grid, settings, counts, progress);
  WriteList(file, counts);
}

void WriteBuildReady(const HeightGrid& grid, const Settings& settings, SafeFile& file,
                     SaveProgress* progress) {
  WriteBuildReadyLDraw(grid, settings, file,
                       std::filesystem::path(file.Path()).filename().string(), progress);
}

// A parts list of the build-ready model: what a builder buys.
template <void (*WriteList)(SafeFile&, const PartsCount&)>
void WriteBuildReadyParts(const HeightGrid& grid, const Settings& settings, SafeFile& file,
                          SaveProgress* progress) {
  PartsCount counts;
  PlanOnBaseplates(grid, settings, counts, progress);
  WriteList(file, counts);
}

// The build-ready formats have no options of their own: --build-ready turns
// the command line's LDraw and parts-list options into them.
constexpr std::array kRows = {
    ModelFormatRow{ModelFormat::Lgo, "QuarnelG Files (*.LGO)", "All Files (*.*)", "LGO", "--lgo",
                   "write the brick model as an LGO file", WriteLgo},
    ModelFormatRow{ModelFormat::LDraw, "LDraw Files (*.ldr)", nullptr, "ldr", "--ldraw",
                   "write the brick model as an LDraw file (.ldr)", WriteLDraw},
    ModelFormatRow{ModelFormat::PartsCsv, "Parts list (*.csv)", nullptr, "csv", "--parts-csv",
                   "write the model's parts list as CSV", WriteParts<WritePartsCsv>},
    ModelFormatRow{ModelFormat::BrickLinkXml, "BrickLink wanted list (*.xml)", nullptr, "xml",
                   "--bricklink-xml", "write the model's parts list as a BrickLink wanted list",
                   WriteParts<WriteBrickLinkXml>},
    ModelFormatRow{ModelFormat::BuildReadyLDraw, "Build-ready LDraw model (*.ldr)", nullptr, "ldr",
                   nullptr, nullptr, WriteBuildReady},
    ModelFormatRow{ModelFormat::BuildReadyPartsCsv, "Build-ready parts list (*.csv)", nullptr, "csv",
                   nullptr, nullptr, WriteBuildReadyParts<WritePartsCsv>},
    ModelFormatRow{ModelFormat::BuildReadyBrickLinkXml, "Build-ready BrickLink wanted list (*.xml)",
                   nullptr, "xml", nullptr, nullptr, WriteBuildReadyParts<WriteBrickLinkXml>},
    ModelFormatRow{ModelFormat::Instructions, "Building instructions (*.pdf)", nullptr, "pdf",
                   "--instructions",
                   "write building instructions of the build-ready model as a PDF booklet",
                   WriteInstructions},
};

}  // namespace

std::span<const ModelFormatRow> ModelFormats() { return kRows; }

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

const ModelFormatRow& FormatRow(ModelFormat format) {
  for (const ModelFormatRow& row : kRows)
    if (row.format == format) return row;
  throw std::invalid_argument("model format without a row in the format table");
}

void WriteModel(const HeightGrid& grid, const Settings& settings, ModelFormat format,
                SafeFile& file, SaveProgress* progress) {
  FormatRow(format).write(grid, settings, file, progress);
}

void SaveModel(const HeightGrid& grid, const Settings& settings, ModelFormat format,
               const std::string& path, SaveProgress* progress) {
  SafeFile file(path);
  WriteModel(grid, settings, format, file, progress);
  file.Commit();
}

}  // namespace terrabrick
