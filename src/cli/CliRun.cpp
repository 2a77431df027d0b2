#include "CliRun.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <ostream>

#include "booklet/InstructionsWriter.h"
#include "display/Redraw.h"
#include "elevation/ElevationReader.h"
#include "formats/HeightsFile.h"
#include "formats/ModelPng.h"
#include "formats/PngWriter.h"
#include "io/SaveGroup.h"
#include "model/BrickModel.h"
#include "model/ElevationSettings.h"
#include "model/PartsCount.h"
#include "terrain/ShownText.h"
#include "terrain/Terrain.h"
#include "terrain/TextConversion.h"

namespace terrabrick {

namespace {

// The pictures the window would show; drawn only when a picture is asked for.
constexpr Colour kFaceColour = 0xF0F0F0;

bool WantsViews(const CliOptions& options) {
  for (const CliOutput& output : options.outputs)
    if (output.kind == OutputKind::MapPng || output.kind == OutputKind::IsoPng) return true;
  return false;
}

void WriteOutput(const CliOutput& output, const CliOptions& options, const Settings& settings,
                 const HeightGrid& grid, const TerrainViews* views, SafeFile& file) {
  switch (output.kind) {
    case OutputKind::MapPng:
      WritePng(file, views->map.Data(), MapImage::kWidth, MapImage::kHeight);
      break;
    case OutputKind::IsoPng:
      WritePng(file, views->iso.Data(), IsoImage::kWidth, IsoImage::kHeight);
      break;
    case OutputKind::ModelPng:
      WriteModelPng(file, grid, settings, options.modelSize);
      break;
    case OutputKind::Heights:
      WriteHeights(grid, file);
      break;
    case OutputKind::Model:
      WriteModel(grid, settings, output.format, file);
      break;
  }
}

struct Landscape {
  std::unique_ptr<Terrain> terrain = std::make_unique<Terrain>();
  Settings settings;
};

// Converts the texts, generates and turns.
Landscape MakeLandscape(const CliOptions& options) {
  Landscape landscape;
  Settings& settings = landscape.settings;
  settings = options.settings;
  const int turns = options.turns % Terrain::kTurnsToComeRound;
  if (!options.heightmap.empty()) {
    const auto elevation =
        std::make_unique<Elevation>(ReadElevation(options.heightmap, options.region));
    // The grid is the turn's scratch: it is written afterwards.
    for (int k = 0; k < turns; ++k) elevation->Turn(landscape.terrain->Grid());
    settings = ElevationSettings(*elevation, settings, landscape.terrain->Grid());
    return landscape;
  }
  // Both texts are converted even when nothing is generated, as in the window.
  // A text that does not convert is reported as the window reports it.
  std::int32_t seed = 0;
  float smoothness = 0;
  try {
    seed = TextToInt(settings.seedText);
    smoothness = StoreSingle(TextToFloat(settings.smoothnessText, kCliDecimalSeparator));
  } catch (const ArithmeticError& e) {
    throw Error(e.what());
  }
  if (options.generate) landscape.terrain->Generate(seed, settings.addition, smoothness);
  // Four turns bring every cell back bit for bit.
  for (int k = 0; k < turns; ++k) landscape.terrain->Turn();
  settings.quarterTurns = landscape.terrain->QuarterTurns();
  return landscape;
}

// Whether two runs generate the same landscape (an elevation file's depends
// on the other settings too: never taken as the same).
bool SameLandscape(const CliOptions& a, const CliOptions& b) {
  return a.settings.seedText == b.settings.seedText &&
         a.settings.smoothnessText == b.settings.smoothnessText &&
         a.settings.addition == b.settings.addition && a.generate == b.generate &&
         a.heightmap.empty() && b.heightmap.empty() &&
         a.turns % Terrain::kTurnsToComeRound == b.turns % Terrain::kTurnsToComeRound;
}

// Whether the landscape and its 1 x 1 model can be worked out at these
// settings: what every output needs, and quick at any setting. The landscape
// is made unless one made from the same inputs is given.
bool Computes(const CliOptions& options, const Landscape* made) {
  try {
    Landscape own;
    if (!made) {
      own = MakeLandscape(options);
      made = &own;
    }
    const HeightGrid& grid = made->terrain->Grid();
    const auto counts = std::make_unique<PartsCount>();
    // An elevation file sets the divisor from the other settings: its
    // landscape is always made afresh, and its settings are the ones to use.
    const TerrainParams& params =
        options.heightmap.empty() ? options.settings.params : made->settings.params;
    BuildBrickModel(grid, params, true, *counts);
    const auto views = std::make_unique<TerrainViews>(kFaceColour);
    RedrawViews(grid, params, *views);
    return true;
  } catch (const Error&) {
    return false;
  }
}

// The setting given whose value made the arithmetic of the run fail: the one
// without which the landscape and its model can be worked out. Empty when
// none alone is (or the settings are not what failed).
std::string CausedBy(const std::vector<std::string_view>& args, const CliOptions& options) {
  std::optional<Landscape> made;
  try {
    made = MakeLandscape(options);
  } catch (const Error&) {
  }
  if (Computes(options, made ? &*made : nullptr)) return {};
  const std::vector<CliValue>& values = options.values;
  for (std::size_t k = 0; k < values.size(); ++k) {
    // Only the last value of an option counts.
    bool later = false;
    for (std::size_t j = k + 1; j < values.size(); ++j) later = later || values[j].option == values[k].option;
    if (later) continue;
    std::vector<std::string_view> rest(args.begin(), args.begin() + static_cast<std::ptrdiff_t>(values[k].first));
    rest.insert(rest.end(), args.begin() + static_cast<std::ptrdiff_t>(values[k].end), args.end());
    try {
      const CliOptions without = ParseCliOptions(rest);
      const bool same = made && SameLandscape(options, without);
      if (Computes(without, same ? &*made : nullptr)) return values[k].option + " " + values[k].value;
    } catch (const std::exception&) {
    }
  }
  return {};
}

}  // namespace

void RunCli(const CliOptions& options) {
  const Landscape landscape = MakeLandscape(options);
  const HeightGrid& grid = landscape.terrain->Grid();
  std::unique_ptr<TerrainViews> views;
  if (WantsViews(options)) {
    views = std::make_unique<TerrainViews>(kFaceColour);
    RedrawViews(grid, landscape.settings.params, *views);
  }
  // One file at a time, each into its temporary file; none is put in place
  // before all are written: a failure anywhere leaves every target as it was.
  SaveGroup group;
  for (const CliOutput& output : options.outputs)
    WriteOutput(output, options, landscape.settings, grid, views.get(), group.Open(output.path));
  group.Commit();
}

namespace {

// Every error is one line of plain text, whatever the user typed into it.
void ShowError(std::ostream& err, std::string_view message) {
  err << EscapeControls(message) << "\n";
}

// --help and --version: a text that cannot be written is a failed run.
int PrintText(std::ostream& out, std::ostream& err, std::string_view text) {
  errno = 0;
  out << text << std::flush;
  if (out) return 0;
  const int error = errno;
  ShowError(err, std::string("terrabrick-cli: write error") +
                     (error != 0 ? std::string(": ") + std::strerror(error) : std::string()));
  return 1;
}

}  // namespace

int CliMain(const std::vector<std::string_view>& args, std::ostream& out, std::ostream& err) {
  CliOptions options;
  try {
    options = ParseCliOptions(args);
  } catch (const UsageError& e) {
    ShowError(err, std::string("terrabrick-cli: ") + e.what());
    err << "Try 'terrabrick-cli --help' for more information.\n";
    return 2;
  } catch (const Error& e) {
    ShowError(err, e.Shown());
    return 1;
  }
  if (options.help) return PrintText(out, err, UsageText());
  if (options.version) return PrintText(out, err, "terrabrick-cli " TERRABRICK_VERSION "\n");
  try {
    RunCli(options);
  } catch (const SavedNotDurable& e) {
    ShowError(err, e.Shown());
    return kExitSavedNotDurable;
  } catch (const BookletTooLong& e) {
    ShowError(err, std::string(e.what()) + "; --max-pages " + std::to_string(e.Pages()) +
                       " allows it.");
    return 1;
  } catch (const ArithmeticError& e) {
    const std::string cause = CausedBy(args, options);
    ShowError(err, (cause.empty() ? std::string() : cause + ": ") + e.Shown());
    return 1;
  } catch (const Error& e) {
    ShowError(err, e.Shown());
    return 1;
  } catch (const std::exception& e) {  // out of memory and the like
    ShowError(err, e.what());
    return 1;
  }
  return 0;
}

}  // namespace terrabrick
