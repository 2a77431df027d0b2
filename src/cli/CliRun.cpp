#include "CliRun.h"

#include <memory>
#include <ostream>

#include "display/Redraw.h"
#include "export/HeightsFile.h"
#include "export/PngWriter.h"
#include "export/SafeFile.h"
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

void WriteOutput(const CliOutput& output, const Settings& settings, const HeightGrid& grid,
                 const TerrainViews* views, SafeFile& file) {
  switch (output.kind) {
    case OutputKind::MapPng:
      WritePng(file, views->map.Data(), MapImage::kWidth, MapImage::kHeight);
      break;
    case OutputKind::IsoPng:
      WritePng(file, views->iso.Data(), IsoImage::kWidth, IsoImage::kHeight);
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
  std::vector<std::unique_ptr<SafeFile>> files;
  for (const CliOutput& output : options.outputs)
    files.push_back(std::make_unique<SafeFile>(output.path));
  for (std::size_t k = 0; k < files.size(); ++k)
    WriteOutput(options.outputs[k], settings, terrain->Grid(), views.get(), *files[k]);
  for (const auto& file : files) file->Commit();
}

int CliMain(const std::vector<std::string_view>& args, std::ostream& out, std::ostream& err) {
  CliOptions options;
  try {
    options = ParseCliOptions(args);
  } catch (const UsageError& e) {
    err << "terrabrick-cli: " << e.what() << "\nTry 'terrabrick-cli --help' for more information.\n";
    return 2;
  } catch (const Error& e) {
    err << e.Shown() << "\n";
    return 1;
  }
  if (options.help) {
    out << UsageText();
    return 0;
  }
  if (options.version) {
    out << "terrabrick-cli " << TERRABRICK_VERSION << "\n";
    return 0;
  }
  try {
    RunCli(options);
  } catch (const Error& e) {
    err << e.Shown() << "\n";
    return 1;
  } catch (const std::exception& e) {  // out of memory and the like
    err << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace terrabrick
