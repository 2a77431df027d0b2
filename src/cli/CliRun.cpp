#include "CliRun.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <ostream>

#include "display/Redraw.h"
#include "formats/HeightsFile.h"
#include "formats/ModelPng.h"
#include "formats/PngWriter.h"
#include "io/SaveGroup.h"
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
      WriteModelPng(file, grid, settings.params, options.modelSize, kFaceColour);
      break;
    case OutputKind::Heights:
      WriteHeights(grid, file);
      break;
    case OutputKind::Model:
      WriteModel(grid, settings, output.format, file);
      break;
  }
}

}  // namespace

void RunCli(const CliOptions& options) {
  // Both texts are converted even when nothing is generated, as in the window.
  Settings settings = options.settings;
  const std::int32_t seed = TextToInt(settings.seedText);
  const float smoothness = StoreSingle(TextToFloat(settings.smoothnessText, kCliDecimalSeparator));

  const auto terrain = std::make_unique<Terrain>();
  if (options.generate) terrain->Generate(seed, settings.addition, smoothness);
  // Four turns bring every cell back bit for bit.
  for (int k = 0; k < options.turns % Terrain::kTurnsToComeRound; ++k) terrain->Turn();
  settings.quarterTurns = terrain->QuarterTurns();

  std::unique_ptr<TerrainViews> views;
  if (WantsViews(options)) {
    views = std::make_unique<TerrainViews>(kFaceColour);
    RedrawViews(terrain->Grid(), settings.params, *views);
  }

  // Every file is opened before any is written, and none is put in place
  // before all are written: a failure anywhere leaves every target as it was.
  SaveGroup group;
  std::vector<SafeFile*> files;
  for (const CliOutput& output : options.outputs) files.push_back(&group.Open(output.path));
  for (std::size_t k = 0; k < files.size(); ++k)
    WriteOutput(options.outputs[k], options, settings, terrain->Grid(), views.get(), *files[k]);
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
