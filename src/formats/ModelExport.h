#pragma once
// Saving the current landscape as a model file, in any of the formats the
// program writes. Every format goes through SafeFile: nothing is lost on
// failure or cancel. kModelFormats is the one list of formats: the save
// dialog's filters and the command line's options are built from it, so a new
// format is one row and its writer.

#include <span>
#include <string>

#include "io/SafeFile.h"
#include "io/SaveProgress.h"
#include "model/Settings.h"
#include "terrain/HeightGrid.h"

namespace terrabrick {

// The last three describe the build-ready model: larger parts, bonded
// layers, small building steps.
enum class ModelFormat {
  Lgo,
  LDraw,
  PartsCsv,
  BrickLinkXml,
  BuildReadyLDraw,
  BuildReadyPartsCsv,
  BuildReadyBrickLinkXml,
  Instructions  // building instructions of the build-ready model
};

// The build-ready model's format of the same kind of file; the LGO file has none.
ModelFormat BuildReadyFormat(ModelFormat format);

using ModelWriter = void (*)(const HeightGrid& grid, const Settings& settings, SafeFile& file,
                             SaveProgress* progress);

struct ModelFormatRow {
  ModelFormat format;
  const char* filter;       // the save dialog's filter text
  const char* extraFilter;  // a second filter text for the same format, or nullptr
  const char* extension;    // without the dot; a file name ending in it picks the format
  const char* cliOption;    // the command line's option, "--name FILE"; nullptr for none
  const char* cliHelp;      // its --help text
  ModelWriter write;
};

// In the save dialog's order; the first is selected at the start.
std::span<const ModelFormatRow> ModelFormats();
const ModelFormatRow& FormatRow(ModelFormat format);

// Writes the model into an open file and leaves the commit to the caller, so
// that several files can be put in place together once all are written.
void WriteModel(const HeightGrid& grid, const Settings& settings, ModelFormat format,
                SafeFile& file, SaveProgress* progress = nullptr);

void SaveModel(const HeightGrid& grid, const Settings& settings, ModelFormat format,
               const std::string& path, SaveProgress* progress = nullptr);

}  // namespace terrabrick
