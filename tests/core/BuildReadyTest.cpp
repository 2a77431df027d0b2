#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "BuildReadyCheck.h"
#include "LDrawLibrary.h"
#include "TestFiles.h"
#include "formats/LDrawWriter.h"
#include "formats/ModelExport.h"
#include "model/Baseplates.h"
#include "model/BuildPlan.h"
#include "model/Courses.h"
#include "model/CurrentColours.h"
#include "model/LDrawPalette.h"
#include "model/PartsCount.h"
#include "model/PartCatalogue.h"
#include "model/PartColours.h"
#include "model/Steps.h"
#include "terrain/Terrain.h"

using namespace terrabrick;
namespace fs = std::filesystem;

namespace {

bool MadeIn(const std::string& id, int code) {
  for (std::size_t k = 0; k < kPartKinds.size(); ++k)
    if (id == kPartKinds[k].id) return PartMadeIn(k, code);
  return false;
}

struct Setting {
  const char* name;
  std::int32_t seed;
  int blockPosition = 2;
  std::int32_t waterLevel = 1;
  std::int32_t steepness = 10;
  std::int32_t sandWidth = TerrainParams::kStartSandWidth;
  bool hollow = false;
  bool fill = true;
  bool addition = false;
};
constexpr std::int32_t kSand = TerrainParams::kStartSandWidth;

struct Saved {
  std::string oneByOne, buildReady;
};

Saved SaveBoth(const Setting& setting) {
  Terrain terrain;
  terrain.Generate(setting.seed, setting.addition, 1.0f);
  Settings settings;
  settings.params.SetBlockPosition(setting.blockPosition);
  settings.params.SetWaterLevel(setting.waterLevel);
  settings.params.SetSteepness(setting.steepness);
  settings.hollow = setting.hollow;
  settings.fill = setting.fill;
  settings.params.SetSandWidth(setting.sandWidth);
  ScratchFolder folder;
  SaveModel(terrain.Grid(), settings, ModelFormat::LDraw, folder / "one.ldr");
  SaveModel(terrain.Grid(), settings, ModelFormat::BuildReadyLDraw, folder / "ready.ldr");
  return {ReadFile(folder / "one.ldr"), ReadFile(folder / "ready.ldr")};
}

std::string Joined(const std::vector<std::string>& faults) {
  std::string text;
  for (const std::string& fault : faults) text += fault + "\n";
  return text;
}

// The parts, lots, pieces, baseplates, layers and steps the header claims.
struct HeaderSummary {
  std::size_t parts = 0, lots = 0, pieces = 0, baseplates = 0, layers = 0, steps = 0;
};

HeaderSummary ReadHeaderSummary(const std::string& text) {
  std::smatch m;
  const std::regex line(
      R"(0 // Build-ready: (\d+) parts, (\d+) lots?, (\d+) pieces?, (\d+) baseplates? in the first step, (\d+) layers? in (\d+) steps? of at most 30 parts)");
  EXPECT_TRUE(std::regex_search(text, m, line));
  if (m.empty()) return {};
  return {std::stoul(m[1]), std::stoul(m[2]), std::stoul(m[3]),
          std::stoul(m[4]), std::stoul(m[5]), std::stoul(m[6])};
}

// What an LDraw model's part lines hold: lots (distinct part file and
// colour) and parts in colours no longer current.
struct LineTally {
  std::size_t lots = 0, retired = 0;
};

LineTally TallyLines(const std::string& text) {
  std::set<std::pair<std::string, int>> lots;
  LineTally tally;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("1 ", 0) != 0) continue;
    std::istringstream f(line);
    std::string field, part;
    int colour = 0;
    f >> field >> colour;
    for (int k = 0; k < 13; ++k) f >> part;
    lots.insert({part, colour});
    if (!ColourCurrent(colour)) ++tally.retired;
  }
  tally.lots = lots.size();
  return tally;
}

// The model with one part line moved by ldu along one axis: field 2 is x, 3
// is y (its top: up is negative), 4 is z.
std::string Moved(std::vector<std::string> lines, std::size_t at, std::size_t field, int ldu) {
  std::istringstream f(lines[at]);
  std::vector<std::string> fields;
  for (std::string field; f >> field;) fields.push_back(field);
  fields[field] = std::to_string(std::stoi(fields[field]) + ldu);
  lines[at].clear();
  for (const std::string& field : fields) lines[at] += field + " ";
  lines[at].back() = '\r';
  lines[at] += "\n";
  std::string text;
  for (const std::string& line : lines) text += line;
  return text;
}

}  // namespace

// Same shape, same look, standard parts, one piece where the colours allow,
// small steps of one layer and one baseplate in order, on several seeds and
// settings; the header's summary agrees with what the checker counts.
TEST(BuildReady, KeepsTheShapeAndLookInBondedLayers) {
  const Setting settings[] = {
      {"defaults, seed 0", 0},
      {"defaults, seed 1", 1},
      {"defaults, seed 4 (wide sea)", 4},
      {"defaults, seed 42", 42},
      {"defaults, seed 100", 100},  // one piece only when lonely cells with one way out go first
      {"block position 0", 0, 0},
      {"block position 1", 7, 1},
      {"block position 4", 7, 4},
      {"negative water level", 4, 2, -30},
      {"steepness 1", 42, 2, 1, 1},
      {"steepness 16", 1, 2, 1, 16},
      {"addition", 7, 2, 1, 10, kSand, false, true, true},
  };
  for (const Setting& setting : settings) {
    SCOPED_TRACE(setting.name);
    const Saved saved = SaveBoth(setting);
    const BuildReadyReport report = CheckBuildReady(saved.oneByOne, saved.buildReady, MadeIn);
    std::printf("[ build-ready ] %s: %s\n", setting.name, report.Summary().c_str());
    EXPECT_EQ(Joined(report.faults), "");
    EXPECT_LE(report.longestOneByOneRun, static_cast<std::size_t>(kMaxOneByOneRun)) << "a free tower";
    // Where every column is two plates or taller, no more pieces than the
    // sets of columns whose colours let them share parts. A sea one plate
    // thick holds only where a plate reaches the shore; the rest are loose
    // plates, and a few pieces of the shore stay apart: reported, not held.
    if (report.thinColumns == 0) {
      EXPECT_LE(report.pieces, report.bondable);
    }
    // The floor on loose plates is one: no layout goes below it.
    EXPECT_GE(report.loosePlates, report.loosePlatesAtLeast);
    const HeaderSummary header = ReadHeaderSummary(saved.buildReady);
    const LineTally tally = TallyLines(saved.buildReady);
    EXPECT_EQ(header.parts, report.parts);
    EXPECT_EQ(header.lots, tally.lots);
    EXPECT_EQ(header.baseplates, report.baseplates);
    EXPECT_GE(report.baseplates, 1u);
    EXPECT_EQ(header.steps, report.steps);
    EXPECT_GT(header.steps, header.layers);  // the baseplates' step, then each layer's
    // On its baseplates the model is one piece: loose sea plates, islets and
    // islands all stand on them, and every seam is tied.
    EXPECT_EQ(header.pieces, report.piecesOnBaseplates);
    EXPECT_EQ(report.piecesOnBaseplates, 1u);
    // Only colours on sale now, in both models.
    EXPECT_EQ(tally.retired, 0u);
    EXPECT_EQ(TallyLines(saved.oneByOne).retired, 0u);
    if (setting.blockPosition == 2 && setting.waterLevel == 1 && setting.steepness == 10 &&
        !setting.addition) {
      EXPECT_LE(report.Ratio(), 0.25);
    }
  }
}

// The baseplates hold what the model alone leaves loose: a sea one plate
// thick (its plates stand on the baseplate), islands below a negative water
// level, and across the seams of several baseplates (tied by a ground part or
// by a plate laid on open ground) the model is one piece; also over a sweep
// of settings drawn at random (from a fixed seed, so every run checks the same).
TEST(BuildReady, BaseplatesHoldTheSeaAndTheIslandsInOnePiece) {
  // Also: a sea one plate thick over 16 baseplates, its parts ending at
  // every seam until cut anew across some; and islands whose 15 ties pass
  // one step with the baseplates, so that they come in a step of their own.
  std::vector<std::string> names = {"shallow sea", "islands, 16 baseplates", "islands, 4 baseplates",
                                    "a thin sea over 16 baseplates", "ties in a step of their own"};
  std::vector<Setting> settings = {{"", 4, 2}, {"", 4, 0, -30}, {"", 7, 1, -60}, {"", 2760, 0, 0, 16, 0},
                                   {"", 1643, 0, -17, 13, 2}};
  std::mt19937 draw(19);
  for (int k = 0; k < 6; ++k) {
    const Setting s{"", static_cast<std::int32_t>(draw() % 5000), static_cast<int>(draw() % 2),
                    static_cast<std::int32_t>(draw() % 121) - 80,
                    static_cast<std::int32_t>(1 + draw() % 16)};
    names.push_back("seed " + std::to_string(s.seed) + ", block position " +
                    std::to_string(s.blockPosition) + ", water level " +
                    std::to_string(s.waterLevel) + ", steepness " + std::to_string(s.steepness));
    settings.push_back(s);
  }
  for (std::size_t k = 0; k < settings.size(); ++k) {
    SCOPED_TRACE(names[k]);
    const Saved saved = SaveBoth(settings[k]);
    const BuildReadyReport report = CheckBuildReady(saved.oneByOne, saved.buildReady, MadeIn);
    std::printf("[ baseplates  ] %s: %s\n", names[k].c_str(), report.Summary().c_str());
    EXPECT_EQ(Joined(report.faults), "");
    EXPECT_LE(report.longestOneByOneRun, static_cast<std::size_t>(kMaxOneByOneRun)) << "a free tower";
    EXPECT_EQ(report.piecesOnBaseplates, 1u);
    EXPECT_EQ(report.baseplates, settings[k].blockPosition == 0 ? 16u
                                 : settings[k].blockPosition == 1 ? 4u : 1u);
    if (k == 0) {
      EXPECT_GT(report.loosePlates, 0u);  // loose without the baseplate
    }
  }
}

// A colour no brick is made in (Medium Tan, on a wide sand band) keeps its
// plates wherever the 1 x 1 model shows it: at the settings where it went
// wrong and over a sweep of settings drawn at random (from a fixed seed, so
// every run checks the same), as no fixed setting of the other tests shows
// that colour. No setting may stack a free tower either: the third and
// fourth (and a few of the sweep) stacked one where towers crowd round few
// neighbours, the fifth where other towers' ties took both neighbours of
// one at its last chance, the sixth where three towers had one layer only
// to tie in, all round one hidden neighbour, the seventh where three met in
// an L round one neighbour, unless the first ties a layer early in another
// colour, and the eighth where two towers' next parts could span only the
// neighbour between them.
TEST(BuildReady, ColoursMadeOnlyAsPlatesKeepThemOverASweep) {
  std::vector<Setting> settings = {{"", 34, 2, 1, 10, 40},
                                   {"", 504, 1, 26, 11, 40},
                                   {"", 3874, 3, 20, 16, 54},
                                   {"", 2531, 2, 37, 16, 25},
                                   {"", 2520, 2, 48, 15, 58},
                                   {"", 2466, 4, 12, 13, 3},
                                   {"", 2766, 2, 46, 15, 40},
                                   {"", 2509, 4, -17, 14, 16}};
  constexpr int kSweep = 100;
  std::mt19937 draw(20);
  for (int k = 0; k < kSweep; ++k)
    settings.push_back({"", static_cast<std::int32_t>(draw() % 5000), 1 + static_cast<int>(draw() % 4),
                        static_cast<std::int32_t>(draw() % 121) - 40, static_cast<std::int32_t>(1 + draw() % 16),
                        static_cast<std::int32_t>(draw() % 61)});
  std::size_t shown = 0;
  for (const Setting& s : settings) {
    const std::string name = "seed " + std::to_string(s.seed) + ", block position " +
                             std::to_string(s.blockPosition) + ", water level " + std::to_string(s.waterLevel) +
                             ", steepness " + std::to_string(s.steepness) + ", sand width " +
                             std::to_string(s.sandWidth);
    SCOPED_TRACE(name);
    const Saved saved = SaveBoth(s);
    const BuildReadyReport report = CheckBuildReady(saved.oneByOne, saved.buildReady, MadeIn);
    std::printf("[ plates only ] %s: %zu visible cells in such colours; %s\n", name.c_str(),
                report.plateOnlyCells, report.Summary().c_str());
    EXPECT_EQ(Joined(report.faults), "");
    EXPECT_LE(report.longestOneByOneRun, static_cast<std::size_t>(kMaxOneByOneRun)) << "a free tower";
    shown += report.plateOnlyCells;
  }
  EXPECT_GT(shown, 0u) << "no setting of the sweep shows a colour made only as plates";
}

// The checker itself: each kind of fault in an otherwise good model is found.
TEST(BuildReady, CheckerFindsEveryKindOfFault) {
  const Saved saved = SaveBoth({"defaults", 0, 4});
  ASSERT_EQ(Joined(CheckBuildReady(saved.oneByOne, saved.buildReady, MadeIn).faults), "");
  // The 1 x 1 model taken as a build-ready one is all towers.
  EXPECT_GT(CheckBuildReady(saved.oneByOne, saved.oneByOne, MadeIn).longestOneByOneRun,
            static_cast<std::size_t>(kMaxOneByOneRun));

  std::vector<std::string> lines;
  std::istringstream in(saved.buildReady);
  for (std::string line; std::getline(in, line);) lines.push_back(line + "\n");
  // The baseplate, the model's first and a later part line, and the step
  // line that ends the ground layer (the first after which the parts go up).
  const auto field = [](const std::string& line, std::size_t k) {
    std::istringstream f(line);
    std::string value;
    for (std::size_t i = 0; i <= k; ++i) f >> value;
    return value;
  };
  std::size_t baseplate = 0, first = 0, step = 0;
  while (lines[baseplate].rfind("1 ", 0) != 0) ++baseplate;
  while (lines[first].rfind("0 STEP", 0) != 0) ++first;
  while (lines[first].rfind("1 ", 0) != 0) ++first;
  std::size_t later = first;
  while (lines[later].rfind("1 ", 0) != 0 || field(lines[later], 3) == field(lines[first], 3)) ++later;
  step = later;
  while (lines[step].rfind("0 STEP", 0) != 0) --step;
  // Everything after the baseplates' step in one.
  std::vector<std::string> oneStep;
  for (std::size_t k = 0; k < lines.size(); ++k)
    if (k < first || lines[k].rfind("0 STEP", 0) != 0) oneStep.push_back(lines[k]);
  const auto text = [&](const std::vector<std::string>& l) {
    std::string t;
    for (const std::string& line : l) t += line;
    return t;
  };
  const auto replaced = [&](std::size_t at, const std::string& from, const std::string& to) {
    std::vector<std::string> l = lines;
    const std::size_t p = l[at].find(from);
    EXPECT_NE(p, std::string::npos) << l[at];
    if (p != std::string::npos) l[at].replace(p, from.size(), to);
    return text(l);
  };
  std::vector<std::string> dropped = lines, doubled = lines, swapped = lines, noStep = lines,
                           noBaseplate = lines;
  noBaseplate.erase(noBaseplate.begin() + static_cast<std::ptrdiff_t>(baseplate));
  dropped.erase(dropped.begin() + static_cast<std::ptrdiff_t>(first));
  doubled.insert(doubled.begin() + static_cast<std::ptrdiff_t>(first), lines[first]);
  std::swap(swapped[first], swapped[first + 1]);
  noStep.erase(noStep.begin() + static_cast<std::ptrdiff_t>(step));
  std::vector<std::string> lastFirst = lines;
  lastFirst.erase(lastFirst.begin() + static_cast<std::ptrdiff_t>(first));
  lastFirst.push_back(lines[first]);
  lastFirst.push_back("0 STEP\r\n");
  // The first part is a base plate on the model's edge: visible.
  const std::string colour = lines[first].substr(2, lines[first].find(' ', 2) - 2);

  struct Case {
    const char* name;
    std::string model;
    const char* fault;
  };
  const Case cases[] = {
      {"a part left out", text(dropped), "left empty"},
      {"a part twice", text(doubled), "filled twice"},
      {"a visible part recoloured", replaced(first, "1 " + colour + " ", "1 4 "), "another colour"},
      {"a part turned on its side", replaced(first, " 1 0 0 0 1 0 0 0 1 ", " 1 0 0 0 0 -1 0 1 0 "),
       "vertical axis"},
      {"an unknown part", replaced(first, ".dat", "x.dat"), "standard part"},
      {"two parts out of row order", text(swapped), "order"},
      {"two layers in one step", text(noStep), "order"},
      {"all layers in one step", text(oneStep), "steps of more than 30 parts"},
      {"a part half a plate higher", Moved(lines, later, 3, -4), "off the grid"},
      {"a base plate put last", text(lastFirst), "under a part of an earlier step"},
      {"the baseplate left out", text(noBaseplate), "on no baseplate"},
      {"the baseplate half its width aside", Moved(lines, baseplate, 2, 320),
       "on no baseplate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string faults = Joined(CheckBuildReady(saved.oneByOne, c.model, MadeIn).faults);
    EXPECT_NE(faults.find(c.fault), std::string::npos) << faults;
  }
  // A part made in no colour is reported as such.
  const std::string none = Joined(
      CheckBuildReady(saved.oneByOne, saved.buildReady, [](const std::string&, int) { return false; })
          .faults);
  EXPECT_NE(none.find("not made in"), std::string::npos) << none;

  // On four baseplates: the whole model in one step spans them all.
  const Saved wide = SaveBoth({"block position 1", 7, 1});
  std::vector<std::string> spread;
  std::istringstream wideIn(wide.buildReady);
  std::size_t stepLines = 0;
  for (std::string line; std::getline(wideIn, line);)
    if (line.rfind("0 STEP", 0) != 0 || stepLines++ == 0) spread.push_back(line + "\n");
  spread.push_back("0 STEP\r\n");
  const std::string faults = Joined(CheckBuildReady(wide.oneByOne, text(spread), MadeIn).faults);
  EXPECT_NE(faults.find("steps over more than one baseplate"), std::string::npos) << faults;
}

// The hollow model keeps every visible cell in its colour and leaves hidden
// ones empty; every part rests on a part below or on a baseplate, and on its
// baseplates the model is one piece, with hardly more parts than the solid one
// (fewer over the table; a landscape too low to hide three courses stays
// solid). Fill off makes the hollow model too.
TEST(BuildReady, HollowModelsRestOnSomethingInOnePiece) {
  const Setting settings[] = {
      {"defaults, seed 0", 0, 2, 1, 10, kSand, true},
      {"defaults, seed 42", 42, 2, 1, 10, kSand, true},
      {"defaults, seed 1234", 1234, 2, 1, 10, kSand, true},
      {"defaults, seed 7, Fill off", 7, 2, 1, 10, kSand, false, false},
      {"block position 0", 0, 0, 1, 10, kSand, true},
      {"block position 1, negative water level", 7, 1, -60, 10, kSand, true},
      {"steepness 16", 1, 2, 1, 16, kSand, true},
      {"steepness 1", 42, 2, 1, 1, kSand, true},
  };
  std::size_t hollowParts = 0, solidParts = 0;
  for (const Setting& setting : settings) {
    SCOPED_TRACE(setting.name);
    const Saved hollow = SaveBoth(setting);
    Setting solidSetting = setting;
    solidSetting.hollow = false, solidSetting.fill = true;
    const Saved solid = SaveBoth(solidSetting);
    // Fill off writes only the tops of the 1 x 1 model: the check takes the filled one.
    const BuildReadyReport report = CheckBuildReady(solid.oneByOne, hollow.buildReady, MadeIn, true);
    const BuildReadyReport full = CheckBuildReady(solid.oneByOne, solid.buildReady, MadeIn);
    std::printf("[ hollow      ] %s: %zu parts of %zu solid (%.0f %%), %zu pieces on baseplates, %zu cells empty; %zu and %zu parts wholly hidden\n",
                setting.name, report.parts, full.parts, 100.0 * static_cast<double>(report.parts) / static_cast<double>(full.parts),
                report.piecesOnBaseplates, report.emptyCells, report.hiddenParts, full.hiddenParts);
    EXPECT_EQ(Joined(report.faults), "");
    EXPECT_EQ(report.piecesOnBaseplates, 1u);
    EXPECT_EQ(ReadHeaderSummary(hollow.buildReady).parts, report.parts);
    EXPECT_NE(hollow.buildReady.find("0 // Hollow"), std::string::npos);
    EXPECT_EQ(solid.buildReady.find("0 // Hollow"), std::string::npos);
    // Roofs move where towers find their ties: a model with little to
    // hollow may take a part or two more than the solid one, never more.
    EXPECT_LE(report.parts, full.parts + full.parts / 100);
    hollowParts += report.parts, solidParts += full.parts;
  }
  EXPECT_LT(hollowParts, solidParts);
}

// The checker holds a hollow model to its rules on a 3 x 3 block three
// plates tall whose one hidden cell (the centre of the middle plate) is left
// empty: nothing visible may be missing, and every part rests on a part below.
TEST(BuildReady, CheckerFindsHollowFaults) {
  const auto part = [](std::size_t kind, std::int32_t r, std::int32_t s, std::int32_t rows,
                       std::int32_t columns, std::int32_t z) {
    return PlacedPart{kind, r, s, rows, columns, z, 71};
  };
  const std::size_t plate1x3 = *FindPartKind(1, 3, kPlatePlates);
  const auto text = [](const std::vector<std::vector<PlacedPart>>& steps) {
    std::string t;
    char line[kMaxLDrawLine];
    for (const auto& step : steps) {
      for (const PlacedPart& p : step) t += std::string(line, FormatLDrawLine(p, line));
      t += "0 STEP\r\n";
    }
    return t;
  };
  std::vector<std::vector<PlacedPart>> oneByOne(1);
  for (std::int32_t z = 0; z < 3; ++z)
    for (std::int32_t r = 0; r < 3; ++r)
      for (std::int32_t s = 0; s < 3; ++s) oneByOne[0].push_back(part(kPlate1x1, r, s, 1, 1, z));
  std::vector<PlacedPart> base = {part(kBaseplate, -16, -16, 32, 32, 0)};
  base[0].colour = kBaseplateColour;
  const std::vector<PlacedPart> ground = {part(plate1x3, 0, 0, 1, 3, 0), part(plate1x3, 1, 0, 1, 3, 0),
                                          part(plate1x3, 2, 0, 1, 3, 0)};
  const std::vector<PlacedPart> ring = {part(plate1x3, 0, 0, 1, 3, 1), part(kPlate1x1, 1, 0, 1, 1, 1),
                                        part(kPlate1x1, 1, 2, 1, 1, 1), part(plate1x3, 2, 0, 1, 3, 1)};
  const std::vector<PlacedPart> openSide = {part(plate1x3, 0, 0, 1, 3, 1), part(kPlate1x1, 1, 2, 1, 1, 1),
                                            part(plate1x3, 2, 0, 1, 3, 1)};
  const std::vector<PlacedPart> roof = {part(plate1x3, 0, 0, 3, 1, 2), part(plate1x3, 0, 1, 3, 1, 2),
                                        part(plate1x3, 0, 2, 3, 1, 2)};
  const std::vector<PlacedPart> hanging = {part(plate1x3, 0, 0, 1, 3, 2), part(kPlate1x1, 1, 0, 1, 1, 2),
                                           part(kPlate1x1, 1, 1, 1, 1, 2), part(kPlate1x1, 1, 2, 1, 1, 2),
                                           part(plate1x3, 2, 0, 1, 3, 2)};
  const struct {
    const char* name;
    std::vector<std::vector<PlacedPart>> model;
    bool hollow;
    const char* fault;  // empty: none
  } cases[] = {
      {"the centre empty under a roof on the ring", {base, ground, ring, roof}, true, ""},
      {"the same checked as solid", {base, ground, ring, roof}, false, "left empty"},
      {"a visible cell of the ring left out", {base, ground, openSide, roof}, true, "left empty"},
      {"a 1 x 1 plate over the empty centre", {base, ground, ring, hanging}, true, "resting on no part"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const BuildReadyReport report = CheckBuildReady(text(oneByOne), text(c.model), MadeIn, c.hollow);
    const std::string faults = Joined(report.faults);
    if (*c.fault == '\0') {
      EXPECT_EQ(faults, "");
      EXPECT_EQ(report.emptyCells, 1u);
    } else {
      EXPECT_NE(faults.find(c.fault), std::string::npos) << faults;
    }
  }
}

// --build-ready turns the LDraw model and both parts lists into the build-ready
// model's, wherever it stands; the LGO file stays the 1 x 1 model's.
TEST(BuildReady, CliOptionWritesTheBuildReadyFormats) {
  ScratchFolder folder;
  const std::string command = "cd '" + folder.Path().string() + "' && " TERRABRICK_CLI_LAUNCHER
                              " '" TERRABRICK_CLI "' --seed 3 --ldraw m.ldr --lgo m.lgo --build-ready "
                              "--parts-csv m.csv --bricklink-xml m.xml";
  ASSERT_EQ(std::system(command.c_str()), 0);
  Terrain terrain;
  terrain.Generate(3, false, 1.0f);
  Settings settings;
  settings.seedText = "3";  // the LDraw header records it
  ScratchFolder core;
  const struct {
    const char* file;
    ModelFormat format;
  } outputs[] = {{"m.ldr", ModelFormat::BuildReadyLDraw},
                 {"m.lgo", ModelFormat::Lgo},
                 {"m.csv", ModelFormat::BuildReadyPartsCsv},
                 {"m.xml", ModelFormat::BuildReadyBrickLinkXml}};
  for (const auto& output : outputs) {
    SCOPED_TRACE(output.file);
    SaveModel(terrain.Grid(), settings, output.format, core / output.file);
    EXPECT_EQ(ReadFile(folder / output.file), ReadFile(core / output.file));
  }
}

// The parts list counts the parts the LDraw model places, by part and colour:
// the list names parts by their item number and colours by name, the model by
// LDraw file and code.
TEST(BuildReady, PartsListsCountTheLDrawModel) {
  Terrain terrain;
  terrain.Generate(2, false, 1.0f);
  ScratchFolder folder;
  SaveModel(terrain.Grid(), Settings{}, ModelFormat::BuildReadyLDraw, folder / "m.ldr");
  SaveModel(terrain.Grid(), Settings{}, ModelFormat::BuildReadyPartsCsv, folder / "m.csv");
  std::map<std::string, long> fromModel, fromList;
  std::istringstream model(ReadFile(folder / "m.ldr"));
  for (std::string line; std::getline(model, line);) {
    if (line.rfind("1 ", 0) != 0) continue;
    std::istringstream f(line);
    std::string type, colour, part;
    for (int k = 0; k < 15; ++k) f >> (k == 1 ? colour : part);
    const LDrawColour* named = FindLDrawColour(std::stoi(colour));
    ASSERT_NE(named, nullptr) << line;
    for (const PartKind& kind : kPartKinds)
      if (part == std::string(kind.LDrawId()) + ".dat")
        ++fromModel[std::string(kind.id) + "/" + named->name];
  }
  std::istringstream list(ReadFile(folder / "m.csv"));
  std::string line;
  std::getline(list, line);
  for (; std::getline(list, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> fields;
    std::istringstream f(line);
    for (std::string field; std::getline(f, field, ',');) fields.push_back(field);
    ASSERT_EQ(fields.size(), 5u) << line;
    fromList[fields[0] + "/" + fields[4]] += std::stol(fields[2]);
  }
  EXPECT_EQ(fromList, fromModel);
  EXPECT_GT(fromModel.size(), 10u);
}

namespace {

struct Box {
  double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
};

// Widens box by every point the LDraw file draws, through its subfiles,
// placed by the matrix m and offset t.
void Extend(const fs::path& library, const std::string& name, const double m[9], const double t[3],
            Box& box, int depth = 0) {
  std::string file = name;
  std::replace(file.begin(), file.end(), '\\', '/');
  std::ifstream in;
  for (const char* folder : {"parts/", "p/", ""}) {
    in.open(library / (folder + file));
    if (in) break;
    in.clear();
  }
  ASSERT_TRUE(in.is_open()) << name;
  ASSERT_LT(depth, 20);
  for (std::string line; std::getline(in, line);) {
    std::istringstream f(line);
    int type = -1, colour;
    f >> type;
    const auto place = [&](const double p[3], double out[3]) {
      for (int i = 0; i < 3; ++i) out[i] = t[i] + m[3 * i] * p[0] + m[3 * i + 1] * p[1] + m[3 * i + 2] * p[2];
    };
    if (type == 1) {
      double p[3], a[9], sub[9], at[3];
      std::string child;
      f >> colour >> p[0] >> p[1] >> p[2];
      for (double& v : a) f >> v;
      f >> child;
      place(p, at);
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
          sub[3 * i + j] = m[3 * i] * a[j] + m[3 * i + 1] * a[3 + j] + m[3 * i + 2] * a[6 + j];
      Extend(library, child, sub, at, box, depth + 1);
    } else if (type >= 2 && type <= 4) {
      f >> colour;
      for (double p[3], q[3]; f >> p[0] >> p[1] >> p[2];) {
        place(p, q);
        for (int i = 0; i < 3; ++i) box.lo[i] = std::min(box.lo[i], q[i]), box.hi[i] = std::max(box.hi[i], q[i]);
      }
    }
  }
}

}  // namespace

// The planner places parts by their catalogue sizes, the long side along X
// unless turned: the real library's parts must agree (studs 20 LDU apart,
// a plate 8 LDU tall below its top face at y = 0).
TEST(BuildReady, CatalogueSizesAreTheLibraryParts) {
  const fs::path library = RealLDrawLibrary();
  if (library.empty()) GTEST_SKIP() << kNoLDrawLibrary;
  const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, origin[3] = {0, 0, 0};
  for (const PartKind& part : kPartKinds) {
    SCOPED_TRACE(part.LDrawId());
    Box box;
    Extend(library, std::string(part.LDrawId()) + ".dat", identity, origin, box);
    EXPECT_EQ(box.hi[0] - box.lo[0], 20.0 * part.length);
    EXPECT_EQ(box.hi[2] - box.lo[2], 20.0 * part.width);
    if (part.height == 0) {  // a baseplate: thinner than a plate, its top face at y = 0
      EXPECT_GT(box.hi[1], 0.0);
      EXPECT_LT(box.hi[1], 8.0);
    } else {
      EXPECT_EQ(box.hi[1], 8.0 * part.height);  // the body below the top face; studs stand above
    }
  }
}

namespace {

// One row of the quality table: a setting and what the model came to there.
// Every figure is better lower.
struct RatchetRow {
  Setting setting{"", 0};
  std::string label;  // the setting as the table writes it
  std::array<std::size_t, 5> figures{};
  bool known = false;  // figures written ("-" until the table is first written)
};
constexpr std::array<const char*, 5> kFigureNames = {"parts", "pieces", "loose_plates",
                                                     "weak_points", "longest_1x1_run"};
constexpr const char* kRatchetHeader =
    "seed\tblock_position\twater_level\tsteepness\tparts\tpieces\tloose_plates\tweak_points\tlongest_1x1_run";

std::array<std::size_t, 5> Figures(const BuildReadyReport& report) {
  return {report.parts, report.pieces, report.loosePlates, report.weakPoints, report.longestOneByOneRun};
}

// The table's comment lines (kept when it is rewritten) and its rows.
std::vector<RatchetRow> ReadRatchet(const std::string& text, std::string& comments) {
  std::vector<RatchetRow> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    if (line[0] == '#') {
      comments += line + "\n";
      continue;
    }
    if (line == kRatchetHeader) continue;
    std::vector<std::string> f;
    std::istringstream fields(line);
    for (std::string field; std::getline(fields, field, '\t');) f.push_back(field);
    EXPECT_EQ(f.size(), 4 + kFigureNames.size()) << line;
    if (f.size() != 4 + kFigureNames.size()) continue;
    RatchetRow row;
    row.setting = {"", std::stoi(f[0]), std::stoi(f[1]), std::stoi(f[2]), std::stoi(f[3])};
    row.label = "seed " + f[0] + ", block position " + f[1] + ", water level " + f[2] + ", steepness " + f[3];
    row.known = f[4] != "-";
    if (row.known)
      for (std::size_t k = 0; k < kFigureNames.size(); ++k) row.figures[k] = std::stoul(f[4 + k]);
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

// The quality ratchet: parts, pieces, loose plates, weak points and the
// longest stack of 1 x 1 parts per setting of tests/data/build_ready_counts.tsv
// may not get worse; what got better is printed, and the table is rewritten
// on purpose with TERRABRICK_RATCHET_WRITE=1. Slow builds (sanitizers, an
// emulator) check every TERRABRICK_RATCHET_EVERY-th row.
#ifndef TERRABRICK_RATCHET_EVERY
#define TERRABRICK_RATCHET_EVERY 1
#endif
TEST(BuildReady, QualityDoesNotGetWorse) {
  const fs::path table = fs::path(TERRABRICK_TEST_DATA) / "build_ready_counts.tsv";
  const char* write = std::getenv("TERRABRICK_RATCHET_WRITE");
  const bool rewrite = write && std::string(write) == "1";
  std::string comments;
  std::vector<RatchetRow> rows = ReadRatchet(ReadFile(table), comments);
  ASSERT_FALSE(rows.empty());
  std::string better;
  std::size_t recoloured = 0;
  double largestDeltaE = 0;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    if (!rewrite && k % TERRABRICK_RATCHET_EVERY != 0) continue;
    RatchetRow& row = rows[k];
    SCOPED_TRACE(row.label);
    const Saved saved = SaveBoth(row.setting);
    const BuildReadyReport report = CheckBuildReady(saved.oneByOne, saved.buildReady, MadeIn);
    const std::array<std::size_t, 5> now = Figures(report);
    EXPECT_LE(report.longestOneByOneRun, static_cast<std::size_t>(kMaxOneByOneRun)) << "a free tower";
    recoloured += report.recolouredCells;
    largestDeltaE = std::max(largestDeltaE, report.largestDeltaE);
    if (!rewrite) {
      EXPECT_TRUE(row.known) << "no figures yet: rewrite the table";
      if (!row.known) continue;
    }
    for (std::size_t f = 0; f < kFigureNames.size() && row.known; ++f) {
      if (now[f] < row.figures[f])
        better += row.label + ": " + kFigureNames[f] + " " + std::to_string(row.figures[f]) + " -> " +
                  std::to_string(now[f]) + "\n";
      if (!rewrite) {
        EXPECT_LE(now[f], row.figures[f]) << kFigureNames[f] << " got worse";
      }
    }
    row.figures = now;
  }
  std::printf("[ ratchet ] %zu visible cells recoloured, largest dE %.1f\n", recoloured, largestDeltaE);
  if (!better.empty())
    std::printf("[ ratchet ] better than the table (rewrite it with TERRABRICK_RATCHET_WRITE=1):\n%s",
                better.c_str());
  if (rewrite) {
    std::ofstream out(table, std::ios::binary);
    out << comments << kRatchetHeader << "\n";
    for (const RatchetRow& row : rows) {
      out << row.setting.seed << "\t" << row.setting.blockPosition << "\t" << row.setting.waterLevel << "\t"
          << row.setting.steepness;
      for (const std::size_t figure : row.figures) out << "\t" << figure;
      out << "\n";
    }
    std::printf("[ ratchet ] wrote %s\n", table.string().c_str());
  }
}

// Deep inside a tall model the planner hands a counting sink whole periods of
// repeating layers at once; the counts must be those of planning every layer.
TEST(BuildReady, RepeatedLayersCountAsPlannedOnes) {
  // Counts every layer as it is planned: takes no repeats.
  struct EveryLayer : PlanSink {
    PartsCount counts;
    void BeginLayer(std::int32_t) override {}
    void Put(const PlacedPart& part) override { counts.Put(part); }
    void EndLayer(std::int32_t) override {}
  };
  struct Repeats : PartsCount {
    std::uint64_t repeated = 0;
    void Repeat(std::span<const std::vector<PlacedPart>> period, std::uint64_t times) override {
      repeated += times;
      PartsCount::Repeat(period, times);
    }
  };
  struct Case {
    std::int32_t seed, waterLevel, blockPosition;
    bool hollow = false;  // roofs are heights where the layers change too
  };
  // Tall enough for two periods of six brick courses and one to skip.
  for (const Case c : {Case{0, 1000, 2}, Case{4, 1000, 2}, Case{7, 2000, 1}, Case{2, 2000, 3},
                       Case{0, 1000, 2, true}, Case{7, 2000, 1, true}, Case{2, 2000, 3, true}}) {
    SCOPED_TRACE(testing::Message() << "seed " << c.seed << ", water level " << c.waterLevel
                                    << (c.hollow ? ", hollow" : ""));
    Terrain terrain;
    terrain.Generate(c.seed, false, 1.0f);
    // Through the baseplates, which must pass the repeats on.
    Settings settings;
    settings.params.SetWaterLevel(c.waterLevel);
    settings.params.SetBlockPosition(c.blockPosition);
    settings.hollow = c.hollow;
    EveryLayer every;
    Repeats repeats;
    const BaseplateCounts planned = PlanOnBaseplates(terrain.Grid(), settings, every);
    const BaseplateCounts counted = PlanOnBaseplates(terrain.Grid(), settings, repeats);
    EXPECT_GT(repeats.repeated, 0u);
    EXPECT_EQ(counted.plan.parts, planned.plan.parts);
    EXPECT_EQ(counted.plan.pieces, planned.plan.pieces);
    EXPECT_EQ(counted.plan.layers, planned.plan.layers);
    EXPECT_EQ(counted.lots, planned.lots);
    EXPECT_EQ(repeats.Total(), every.counts.Total());
    for (std::size_t kind = 0; kind < kPartKinds.size(); ++kind)
      for (std::size_t colour = 0; colour < LDrawPalette().size(); ++colour)
        EXPECT_EQ(repeats.Count(kind, colour), every.counts.Count(kind, colour));
    // Steps counted with the repeats taken at once, and cut layer by layer.
    struct : StepSink {
      std::uint64_t last = 0;
      void Step(const BuildStep& step) override { last = step.number; }
    } numbers;
    const std::uint64_t cut = PlanSteps(terrain.Grid(), settings, numbers);
    EXPECT_EQ(numbers.last, cut);
    EXPECT_EQ(CountSteps(terrain.Grid(), settings), cut);
  }
}
