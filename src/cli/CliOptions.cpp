#include "CliOptions.h"

#include <algorithm>
#include <optional>

#include "export/TargetPath.h"
#include "terrain/Arithmetic.h"
#include "terrain/TextConversion.h"

namespace terrabrick {

namespace {

std::int32_t IntValue(std::string_view option, std::string_view text) {
  try {
    return TextToInt(text);
  } catch (const TerrainError& e) {
    throw UsageError(std::string(option) + ": " + e.what());
  }
}

Extended FloatValue(std::string_view option, std::string_view text) {
  try {
    return TextToFloat(text, kCliDecimalSeparator);
  } catch (const TerrainError& e) {
    throw UsageError(std::string(option) + ": " + e.what());
  }
}

using Apply = void (*)(CliOptions&, std::string_view option, std::string_view value);

struct OptionEntry {
  std::string_view name;
  std::string_view valueName;  // empty for a switch
  std::string_view help;
  Apply apply;
};

// Adds an output of the given kind; a template so that each output option
// stays one line of the table.
template <OutputKind kind, ModelFormat format = ModelFormat::Lgo>
void AddOutput(CliOptions& o, std::string_view option, std::string_view path) {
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

constexpr OptionEntry kOptions[] = {
    {"--seed", "TEXT", "random seed, a 32-bit integer (default 0)",
     [](CliOptions& o, std::string_view, std::string_view v) { o.seedText = v; }},
    {"--smoothness", "TEXT", "smoothness exponent, full stop as decimal separator (default 1.0)",
     [](CliOptions& o, std::string_view, std::string_view v) { o.smoothnessText = v; }},
    {"--addition", "", "add a random offset to every known point at each stage",
     [](CliOptions& o, std::string_view, std::string_view) { o.Addition = true; }},
    {"--no-generate", "", "keep the all-zero start-up grid instead of generating",
     [](CliOptions& o, std::string_view, std::string_view) { o.generate = false; }},
    {"--turns", "K", "quarter turns after generating, 0 or more (default 0)",
     [](CliOptions& o, std::string_view n, std::string_view v) {
       o.turns = IntValue(n, v);
       if (o.turns < 0) throw UsageError(std::string(n) + " must be 0 or more");
     }},
    {"--water-level", "N", "water level (default 1)",
     [](CliOptions& o, std::string_view n, std::string_view v) {
       o.save.params.waterLevel = IntValue(n, v);
     }},
    {"--sand-width", "N", "sand width (default 20)",
     [](CliOptions& o, std::string_view n, std::string_view v) {
       o.save.params.sandWidth = IntValue(n, v);
     }},
    {"--divisor", "X", "flattening divisor, raised to 0.1 when below (default 1.0)",
     [](CliOptions& o, std::string_view n, std::string_view v) {
       const Extended x = std::max(FloatValue(n, v), Extended{TerrainParams::kMinDivisor});
       // Beyond the single range is as unusable as beyond the extended one.
       try {
         o.save.params.divisor = StoreSingle(x);
       } catch (const TerrainError& e) {
         throw UsageError(std::string(n) + ": " + e.what());
       }
     }},
    {"--steepness", "N", "steepness of the brick model, held within 1..16 (default 10)",
     [](CliOptions& o, std::string_view n, std::string_view v) {
       o.save.params.steepness = std::clamp(IntValue(n, v), TerrainParams::kMinSteepness,
                                            TerrainParams::kMaxSteepness);
     }},
    {"--block-position", "P", "block size position 0..7, step 2^P cells (default 2)",
     [](CliOptions& o, std::string_view n, std::string_view v) {
       const std::int32_t p = IntValue(n, v);
       if (p < 0 || p > TerrainParams::kMaxBlockPosition)
         throw UsageError(std::string(n) + " must be 0 to 7, not " + std::to_string(p));
       o.save.params.blockPosition = p;
     }},
    {"--no-fill", "", "write only the top brick and top plate of each column",
     [](CliOptions& o, std::string_view, std::string_view) { o.save.Fill = false; }},
    {"--map-png", "FILE", "write the map view as a PNG picture", AddOutput<OutputKind::MapPng>},
    {"--iso-png", "FILE", "write the isometric view as a PNG picture", AddOutput<OutputKind::IsoPng>},
    {"--heights", "FILE", "write the 130 x 130 grid as float32 little-endian, row after row",
     AddOutput<OutputKind::Heights>},
    {"--lgo", "FILE", "write the brick model as an LGO file", AddOutput<OutputKind::Model>},
    {"--ldraw", "FILE", "write the brick model as an LDraw file (.ldr)",
     AddOutput<OutputKind::Model, ModelFormat::LDraw>},
    {"--parts-csv", "FILE", "write the model's parts list as CSV",
     AddOutput<OutputKind::Model, ModelFormat::PartsCsv>},
    {"--bricklink-xml", "FILE", "write the model's parts list as a BrickLink wanted list",
     AddOutput<OutputKind::Model, ModelFormat::BrickLinkXml>},
    {"--exact-colours", "", "LDraw: keep the landscape's own colours, not brick colours",
     [](CliOptions& o, std::string_view, std::string_view) { o.save.exactColours = true; }},
    {"--help", "", "show this help and exit",
     [](CliOptions& o, std::string_view, std::string_view) { o.help = true; }},
    {"--version", "", "show the version and exit",
     [](CliOptions& o, std::string_view, std::string_view) { o.version = true; }},
};

const OptionEntry* FindOption(std::string_view name) {
  for (const OptionEntry& entry : kOptions)
    if (entry.name == name) return &entry;
  return nullptr;
}

}  // namespace

CliOptions ParseCliOptions(const std::vector<std::string_view>& args) {
  CliOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view name = args[i];
    std::string_view value;
    bool inlineValue = false;
    if (const std::size_t eq = name.find('='); name.starts_with("--") && eq != name.npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      inlineValue = true;
    }
    const OptionEntry* entry = FindOption(name);
    if (!entry) {
      if (!name.starts_with("-")) throw UsageError("unexpected argument '" + std::string(name) + "'");
      throw UsageError("unknown option '" + std::string(name) + "'");
    }
    if (entry->valueName.empty()) {
      if (inlineValue) throw UsageError(std::string(name) + " takes no value");
    } else if (!inlineValue) {
      if (i + 1 == args.size()) throw UsageError(std::string(name) + " needs a value");
      value = args[++i];
    }
    entry->apply(options, name, value);
  }
  RequireDistinctOutputs(options.outputs);
  return options;
}

std::string UsageText() {
  std::string text =
      "Usage: terrabrick-cli [OPTION]...\n"
      "Generates a fractal landscape and writes it as files.\n\n";
  for (const OptionEntry& entry : kOptions) {
    std::string left = "  " + std::string(entry.name);
    if (!entry.valueName.empty()) left += " " + std::string(entry.valueName);
    left.resize(std::max<std::size_t>(left.size() + 2, 24), ' ');
    text += left + std::string(entry.help) + "\n";
  }
  text +=
      "\nExit status: 0 on success, 1 when the run fails (the error is printed on\n"
      "stderr and no file is created or changed), 2 on bad usage.\n";
  return text;
}

}  // namespace terrabrick
