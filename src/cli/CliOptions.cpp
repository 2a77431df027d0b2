#include "CliOptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <span>
#include <stdexcept>

#include "io/TargetPath.h"
#include "terrain/Arithmetic.h"
#include "terrain/TextConversion.h"

namespace terrabrick {

namespace {

std::int32_t IntValue(std::string_view option, std::string_view text) {
  try {
    return TextToInt(text);
  } catch (const Error& e) {
    throw UsageError(std::string(option) + ": " + e.what());
  }
}

Extended FloatValue(std::string_view option, std::string_view text) {
  try {
    return TextToFloat(text, kCliDecimalSeparator);
  } catch (const Error& e) {
    throw UsageError(std::string(option) + ": " + e.what());
  }
}

// WEST,SOUTH,EAST,NORTH: four decimal numbers, full stop as decimal separator.
ElevationRegion RegionValue(std::string_view option, std::string_view text) {
  double v[4];
  const char* p = text.data();
  const char* end = text.data() + text.size();
  for (int k = 0; k < 4; ++k) {
    const auto [next, error] = std::from_chars(p, end, v[k]);
    const bool last = k == 3;
    if (error != std::errc() || !std::isfinite(v[k]) || (last ? next != end : next == end || *next != ','))
      throw UsageError(std::string(option) + ": '" + std::string(text) +
                       "' is not four numbers WEST,SOUTH,EAST,NORTH");
    p = next + (last ? 0 : 1);
  }
  return {v[0], v[1], v[2], v[3]};
}

// WxH, each side within 1..kMaxModelPictureSide.
PictureSize SizeValue(std::string_view option, std::string_view text) {
  const std::size_t x = text.find('x');
  const auto side = [&](std::string_view part) {
    const std::int32_t value = IntValue(option, part);
    if (value < 1 || value > kMaxModelPictureSide)
      throw UsageError(std::string(option) + " sides must be 1 to " +
                       std::to_string(kMaxModelPictureSide) + ", not " + std::to_string(value));
    return value;
  };
  if (x == text.npos)
    throw UsageError(std::string(option) + " must be WIDTHxHEIGHT, not '" + std::string(text) + "'");
  return {side(text.substr(0, x)), side(text.substr(x + 1))};
}

using Apply = void (*)(CliOptions&, std::string_view option, std::string_view value);

struct OptionEntry {
  std::string_view name;
  std::string_view valueName;  // empty for a switch
  std::string_view help;
  Apply apply;
  std::string (*more)() = nullptr;  // the rest of the help: range and default
};

std::string Default(std::string_view value) { return " (default " + std::string(value) + ")"; }
std::string Default(std::int32_t value) { return Default(std::to_string(value)); }
std::string OneDecimal(Extended value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(value.ToSingle()));
  return text;
}

void AddOutput(CliOptions& o, OutputKind kind, ModelFormat format, std::string_view option,
               std::string_view path) {
  if (path.empty()) throw UsageError(std::string(option) + ": an output file name must not be empty");
  o.outputs.push_back({kind, format, std::string(path), std::string(option)});
}

// Two options writing one file would each replace the other's work. Judged by
// the file itself, so that a second name or a link counts too.
void RequireDistinctOutputs(const std::vector<CliOutput>& outputs) {
  std::vector<std::optional<TargetId>> ids;
  for (const CliOutput& output : outputs) ids.push_back(IdentifyTarget(output.path));
  for (std::size_t k = 0; k < outputs.size(); ++k)
    for (std::size_t j = 0; j < k; ++j)
      if (ids[j] && ids[j] == ids[k])
        throw UsageError(outputs[j].option + " '" + outputs[j].path + "' and " + outputs[k].option +
                         " '" + outputs[k].path + "' name the same file");
}

// A picture or the heights; a template so that each stays one line of the table.
template <OutputKind kind>
void AddFile(CliOptions& o, std::string_view option, std::string_view path) {
  AddOutput(o, kind, ModelFormat::Lgo, option, path);
}

using P = TerrainParams;

// The options listed before the model formats' (ModelFormats()) in the help...
constexpr OptionEntry kOptions[] = {
    {"--seed", "TEXT", "random seed, a 32-bit integer",
     [](CliOptions& o, std::string_view, std::string_view v) { o.settings.seedText = v; },
     [] { return Default(Settings::kStartSeedText); }},
    {"--smoothness", "TEXT", "smoothness exponent, full stop as decimal separator",
     [](CliOptions& o, std::string_view, std::string_view v) { o.settings.smoothnessText = v; },
     [] { return Default(Settings::kStartSmoothnessText); }},
    {"--addition", "", "add a random offset to every known point at each stage",
     [](CliOptions& o, std::string_view, std::string_view) { o.settings.addition = true; }},
    {"--no-generate", "", "keep the all-zero start-up grid instead of generating",
     [](CliOptions& o, std::string_view, std::string_view) { o.generate = false; }},
    {"--heightmap", "FILE", "read the landscape from an elevation file (any raster GDAL reads)",
     [](CliOptions& o, std::string_view n, std::string_view v) {
       if (v.empty()) throw UsageError(std::string(n) + ": a file name must not be empty");
       o.heightmap = v;
     }},
    {"--region", "W,S,E,N", "the elevation file's region, in its coordinates ",
     [](CliOptions& o, std::string_view n, std::string_view v) { o.region = RegionValue(n, v); },
     [] { return std::string("(default its extent; the largest square of ground centred on it)"); }},
    {"--exaggeration", "X", "heights of an elevation file against the ground, ",
     [](CliOptions& o, std::string_view n, std::string_view v) {
       const double x = FloatValue(n, v).ToSingle();
       if (!(x > 0) || !std::isfinite(x)) throw UsageError(std::string(n) + " must be above 0");
       o.settings.exaggeration = x;
     },
     [] { return "times true scale" + Default(OneDecimal(Extended(static_cast<float>(Settings::kStartExaggeration)))); }},
    {"--turns", "K", "quarter turns after generating, 0 or more",
     [](CliOptions& o, std::string_view n, std::string_view v) {
       o.turns = IntValue(n, v);
       if (o.turns < 0) throw UsageError(std::string(n) + " must be 0 or more");
     },
     [] { return Default(CliOptions{}.turns); }},
    {"--water-level", "N", "water level",
     [](CliOptions& o, std::string_view n, std::string_view v) {
       o.settings.params.SetWaterLevel(IntValue(n, v));
     },
     [] { return Default(P::kStartWaterLevel); }},
    {"--sand-width", "N", "sand width",
     [](CliOptions& o, std::string_view n, std::string_view v) {
       o.settings.params.SetSandWidth(IntValue(n, v));
     },
     [] { return Default(P::kStartSandWidth); }},
    {"--divisor", "X", "flattening divisor, ",
     [](CliOptions& o, std::string_view n, std::string_view v) {
       // Beyond the single range is as unusable as beyond the extended one.
       try {
         o.settings.params.SetDivisor(FloatValue(n, v));
       } catch (const Error& e) {
         throw UsageError(std::string(n) + ": " + e.what());
       }
     },
     [] {
       return "raised to " + OneDecimal(P::kMinDivisor) + " when below" +
              Default(OneDecimal(P::kStartDivisor));
     }},
    {"--steepness", "N", "steepness of the brick model, ",
     [](CliOptions& o, std::string_view n, std::string_view v) {
       o.settings.params.SetSteepness(IntValue(n, v));
     },
     [] {
       return "held within " + std::to_string(P::kMinSteepness) + ".." +
              std::to_string(P::kMaxSteepness) + Default(P::kStartSteepness);
     }},
    {"--block-position", "P", "block size position ",
     [](CliOptions& o, std::string_view n, std::string_view v) {
       const std::int32_t p = IntValue(n, v);
       try {
         o.settings.params.SetBlockPosition(p);
       } catch (const std::out_of_range&) {
         throw UsageError(std::string(n) + " must be 0 to " +
                          std::to_string(P::kMaxBlockPosition) + ", not " + std::to_string(p));
       }
     },
     [] {
       return "0.." + std::to_string(P::kMaxBlockPosition) + ", step 2^P cells" +
              Default(P::kStartBlockPosition);
     }},
    {"--no-fill", "", "write only the top brick and top plate of each column; build-ready: hollow",
     [](CliOptions& o, std::string_view, std::string_view) { o.settings.fill = false; }},
    {"--map-png", "FILE", "write the map view as a PNG picture", AddFile<OutputKind::MapPng>},
    {"--iso-png", "FILE", "write the isometric view as a PNG picture", AddFile<OutputKind::IsoPng>},
    {"--model-png", "FILE", "write the build-ready model drawn as bricks as a PNG picture",
     AddFile<OutputKind::ModelPng>},
    {"--model-size", "WxH", "size of the --model-png picture in pixels, each 1..",
     [](CliOptions& o, std::string_view n, std::string_view v) { o.modelSize = SizeValue(n, v); },
     [] {
       return std::to_string(kMaxModelPictureSide) +
              Default(std::to_string(kStartModelPictureSize.width) + "x" +
                      std::to_string(kStartModelPictureSize.height));
     }},
    {"--heights", "FILE", "write the 130 x 130 grid as float32 little-endian, row after row",
     AddFile<OutputKind::Heights>},
};

// ...and after them.
constexpr OptionEntry kLastOptions[] = {
    {"--build-ready", "", "--ldraw, --parts-csv, --bricklink-xml: the build-ready model",
     [](CliOptions& o, std::string_view, std::string_view) { o.buildReady = true; }},
    {"--hollow", "", "build-ready model and instructions: hidden inside left empty",
     [](CliOptions& o, std::string_view, std::string_view) { o.settings.hollow = true; }},
    {"--exact-colours", "", "LDraw: keep the landscape's own colours, not brick colours",
     [](CliOptions& o, std::string_view, std::string_view) { o.settings.exactColours = true; }},
    {"--all-colours", "",
     "models and parts lists: every colour a part was made in, not only current ones",
     [](CliOptions& o, std::string_view, std::string_view) { o.settings.allColours = true; }},
    {"--paper", "SIZE", "paper of the building instructions: a4 or letter",
     [](CliOptions& o, std::string_view n, std::string_view v) {
       if (v == "a4")
         o.settings.paper = Paper::A4;
       else if (v == "letter")
         o.settings.paper = Paper::Letter;
       else
         throw UsageError(std::string(n) + " must be a4 or letter, not '" + std::string(v) + "'");
     },
     [] { return Default("a4"); }},
    {"--max-pages", "N", "building instructions of more pages are refused, ",
     [](CliOptions& o, std::string_view n, std::string_view v) {
       o.settings.maxPages = IntValue(n, v);
       if (o.settings.maxPages < 1) throw UsageError(std::string(n) + " must be 1 or more");
     },
     [] { return "1 or more" + Default(Settings::kStartMaxPages); }},
    {"--help", "", "show this help and exit",
     [](CliOptions& o, std::string_view, std::string_view) { o.help = true; }},
    {"--version", "", "show the version and exit",
     [](CliOptions& o, std::string_view, std::string_view) { o.version = true; }},
};

constexpr std::string_view kModelValueName = "FILE";

const OptionEntry* FindOption(std::string_view name) {
  using Table = std::span<const OptionEntry>;
  for (const Table table : {Table(kOptions), Table(kLastOptions)})
    for (const OptionEntry& entry : table)
      if (entry.name == name) return &entry;
  return nullptr;
}

const ModelFormatRow* FindModelOption(std::string_view name) {
  for (const ModelFormatRow& row : ModelFormats())
    if (row.cliOption != nullptr && row.cliOption == name) return &row;
  return nullptr;
}

std::string HelpLine(std::string_view name, std::string_view valueName, const std::string& help) {
  std::string left = "  " + std::string(name);
  if (!valueName.empty()) left += " " + std::string(valueName);
  left.resize(std::max<std::size_t>(left.size() + 2, 24), ' ');
  return left + help + "\n";
}

std::string HelpLine(const OptionEntry& entry) {
  return HelpLine(entry.name, entry.valueName,
                  std::string(entry.help) + (entry.more ? entry.more() : std::string()));
}

}  // namespace

CliOptions ParseCliOptions(const std::vector<std::string_view>& args) {
  CliOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::size_t start = i;
    std::string_view name = args[i];
    std::string_view value;
    bool inlineValue = false;
    if (const std::size_t eq = name.find('='); name.starts_with("--") && eq != name.npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      inlineValue = true;
    }
    const OptionEntry* entry = FindOption(name);
    const ModelFormatRow* model = entry ? nullptr : FindModelOption(name);
    if (!entry && !model) {
      if (!name.starts_with("-")) throw UsageError("unexpected argument '" + std::string(name) + "'");
      throw UsageError("unknown option '" + std::string(name) + "'");
    }
    if (entry && entry->valueName.empty()) {
      if (inlineValue) throw UsageError(std::string(name) + " takes no value");
    } else if (!inlineValue) {
      if (i + 1 == args.size()) throw UsageError(std::string(name) + " needs a value");
      value = args[++i];
    }
    if (model) {
      AddOutput(options, OutputKind::Model, model->format, name, value);
    } else {
      entry->apply(options, name, value);
      if (!entry->valueName.empty() && entry->valueName != kModelValueName)  // not a file
        options.values.push_back({std::string(name), std::string(value), start, i + 1});
    }
  }
  if (options.buildReady)
    for (CliOutput& output : options.outputs)
      if (output.kind == OutputKind::Model) output.format = BuildReadyFormat(output.format);
  RequireDistinctOutputs(options.outputs);
  return options;
}

std::string UsageText() {
  std::string text =
      "Usage: terrabrick-cli [OPTION]...\n"
      "Generates a fractal landscape, or reads a real one, and writes it as files.\n\n";
  for (const OptionEntry& entry : kOptions) text += HelpLine(entry);
  for (const ModelFormatRow& row : ModelFormats())
    if (row.cliOption != nullptr) text += HelpLine(row.cliOption, kModelValueName, row.cliHelp);
  for (const OptionEntry& entry : kLastOptions) text += HelpLine(entry);
  text +=
      "\nExit status: 0 on success; 1 when the run fails (the error is printed on\n"
      "stderr and no file is created or changed); 2 on bad usage; 3 when the files\n"
      "were saved but their folder could not be written to disk (they may not\n"
      "survive a power cut).\n";
  return text;
}

}  // namespace terrabrick
