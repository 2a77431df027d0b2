#pragma once
// The command line of terrabrick-cli: what to generate and which files to
// write. Every option is optional; the defaults are the start values of
// Settings, as in the window.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "elevation/Elevation.h"
#include "formats/ModelExport.h"
#include "model/Settings.h"
#include "render/ModelPicture.h"

namespace terrabrick {

// The decimal separator of the command line, whatever the locale says.
inline constexpr char kCliDecimalSeparator = '.';

// Bad usage: an unknown option, a missing or malformed value. Exit code 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What kind of file an output option writes.
enum class OutputKind { Heights, Model, MapPng, IsoPng, ModelPng };

struct CliOutput {
  OutputKind kind;
  ModelFormat format;  // for OutputKind::Model
  std::string path;
  std::string option;  // as given, for messages
};

// A setting given with a value, as typed: an error of the run that the value
// caused names it. Its arguments are args[first, end).
struct CliValue {
  std::string option;
  std::string value;
  std::size_t first, end;
};

struct CliOptions {
  // The seed and smoothness texts are converted only when the run starts, as
  // the window does: a text that does not convert is a failure of the run
  // (exit 1), not bad usage.
  Settings settings;
  bool generate = true;
  std::string heightmap;  // an elevation file to read instead of generating
  std::optional<ElevationRegion> region;  // of the elevation file; its extent when absent
  int turns = 0;  // quarter turns after generating, 0 or more
  bool buildReady = false;  // the model outputs describe the build-ready model
  PictureSize modelSize = kStartModelPictureSize;  // of --model-png
  std::vector<CliOutput> outputs;  // in the order given
  std::vector<CliValue> values;    // the settings given with a value, in the order given
  bool help = false;
  bool version = false;
};

// Reads the arguments after the program name. Throws UsageError for bad
// usage, including two outputs that name the same file.
CliOptions ParseCliOptions(const std::vector<std::string_view>& args);

// The --help text, one line per option.
std::string UsageText();

}  // namespace terrabrick
