// The building instructions, read back as a builder's tools read them: page
// count and page size from pdfinfo, each step's parts from the text that
// pdftotext extracts, the file's structure from qpdf --check.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "TestFiles.h"
#include "booklet/BookletPages.h"
#include "booklet/InstructionsWriter.h"
#include "formats/ModelExport.h"
#include "model/LDrawPalette.h"
#include "model/PartCatalogue.h"
#include "terrain/Terrain.h"

using namespace terrabrick;

namespace {

// Runs a shell command, returns its standard output; fails the test on a
// non-zero exit status.
std::string Shell(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  EXPECT_EQ(::pclose(pipe), 0) << command;
  return out;
}

int PageCount(const std::string& pdf) {
  std::smatch m;
  const std::string info = Shell("pdfinfo '" + pdf + "'");
  return std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1]) : -1;
}

// The size of the smallest text in the file, in points: pdftotext's word
// boxes run from the font's ascent to its descent, 1.164 times the size in
// the booklet's font (DejaVu Sans: 0.928 up, 0.236 down).
double SmallestTextPoints(const std::string& pdf) {
  const std::string boxes = Shell("pdftotext -bbox '" + pdf + "' -");
  const std::regex word("yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\"");
  double smallest = 1e9;
  for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), word); it != std::sregex_iterator(); ++it)
    smallest = std::min(smallest, (std::stod((*it)[2]) - std::stod((*it)[1])) / 1.164);
  return smallest;
}

// (part id, colour name) -> count
using Counts = std::map<std::pair<std::string, std::string>, long>;

struct BookletText {
  std::map<int, Counts> steps;                  // by step number
  std::map<int, std::vector<int>> baseplates;  // pages of each step, by baseplate
  Counts partsToGather;
  int partsPages = 0;
  int stepPages = 0;
};

// Reads each page's list entries: "Nx", "name · id", then "(code) colour".
// pdftotext joins text on one baseline into a line, so a grid number may
// stand in front of an entry's line: the patterns look for the line's end.
BookletText ReadBooklet(const std::string& pdf) {
  const std::string text = Shell("pdftotext -raw -enc UTF-8 '" + pdf + "' -");
  BookletText booklet;
  const std::regex step("(?:^|^\\d+ )Step (\\d+) of \\d+$"), plate("Baseplate (\\d+) of \\d+$"),
      entry("^([\\d,]+)x$"), id(" \u00b7 (\\w+)$"), colour("^\\(\\d+\\) ([A-Z][A-Za-z ]*)$");
  std::istringstream pages(text);
  std::string page;
  while (std::getline(pages, page, '\f')) {
    std::istringstream lines(page);
    std::string line, partId;
    int stepNumber = 0;
    bool gather = false;
    long count = 0;
    while (std::getline(lines, line)) {
      std::smatch m;
      if (std::regex_match(line, m, step)) {
        stepNumber = std::stoi(m[1]);
        ++booklet.stepPages;
        booklet.baseplates[stepNumber];
      } else if (line == "Inventory") {
        gather = true;
        ++booklet.partsPages;
      } else if (std::regex_search(line, m, plate) && stepNumber > 0) {
        booklet.baseplates[stepNumber].push_back(std::stoi(m[1]));
      } else if (std::regex_search(line, m, entry)) {
        count = std::stol(std::regex_replace(m[1].str(), std::regex(","), ""));
      } else if (count > 0 && partId.empty() && std::regex_search(line, m, id)) {
        partId = m[1];
      } else if (count > 0 && !partId.empty() && std::regex_search(line, m, colour)) {
        Counts& counts = gather ? booklet.partsToGather : booklet.steps[stepNumber];
        counts[{partId, m[1]}] += count;
        count = 0;
        partId.clear();
      }
    }
  }
  return booklet;
}

std::string ColourName(std::int32_t code) {
  for (const LDrawColour& c : LDrawPalette())
    if (c.code == code) return c.name;
  return "?";
}

struct Layer {
  std::int32_t z;
  std::vector<PlacedPart> parts;
};

// A hand-made plan on a footprint of 40 x 36 studs: two baseplates across,
// two down (page order: 1 2 / 3 4). Across counts from r = 19 leftwards,
// down from s = -18.
const Footprint kFootprint{-20, -18, 40, 36};
const std::vector<Layer> kPlan = {
    {0,
     {{9, -20, -18, 2, 4, 0, 4},    // Brick 2 x 4, red: across 38-39, baseplate 2
      {6, -14, 10, 8, 1, 0, 15},    // Brick 1 x 8: across 26-33, over baseplates 1 and 2
      {1, 0, 17, 1, 1, 0, 15},      // Plate 1 x 1: across 19, down 35, baseplate 3
      {1, 1, 17, 1, 1, 0, 15},      // the same, one to the left
      {28, 14, -18, 6, 8, 0, 2}}},  // Plate 6 x 8, green: the top left corner, baseplate 1
    {3, {{0, -20, -18, 1, 1, 3, 0}}},     // Brick 1 x 1, black: baseplate 2
    {4, {{18, -19, 16, 2, 2, 4, 14}}},    // Plate 2 x 2, yellow: baseplate 4
};

PlanSource Replay(const std::vector<Layer>& plan) {
  return [&plan](PlanSink& sink, SaveProgress* progress) {
    for (std::size_t k = 0; k < plan.size(); ++k) {
      sink.BeginLayer(plan[k].z);
      for (const PlacedPart& part : plan[k].parts) sink.Put(part);
      sink.EndLayer(plan[k].z);
      if (progress) progress->Step(static_cast<int>(k + 1), static_cast<int>(plan.size()));
    }
  };
}

Counts CountsOf(const std::vector<PlacedPart>& parts) {
  Counts counts;
  for (const PlacedPart& p : parts) ++counts[{kPartKinds[p.kind].id, ColourName(p.colour)}];
  return counts;
}

void WriteHandMade(const std::string& path, Paper paper, const std::vector<Layer>& plan,
                   SaveProgress* progress = nullptr) {
  Settings settings;
  settings.paper = paper;
  SafeFile file(path);
  WriteBooklet(settings, kFootprint, Replay(plan), file, progress);
  file.Commit();
}

TEST(Instructions, HandMadePlanPagesAndTextMatchThePlan) {
  ScratchFolder folder;
  const std::string pdf = folder / "plan.pdf";
  WriteHandMade(pdf, Paper::A4, kPlan);

  // Cover, one parts page, then a step per baseplate each layer covers, the
  // ground layer's parts by their top left stud (the 1 x 8 brick reaching
  // over to baseplate 2 goes with 1).
  const std::vector<PlacedPart>& ground = kPlan[0].parts;
  const std::vector<std::pair<int, std::vector<PlacedPart>>> expected = {
      {1, {ground[1], ground[4]}}, {2, {ground[0]}}, {3, {ground[2], ground[3]}},
      {2, kPlan[1].parts}, {4, kPlan[2].parts}};
  EXPECT_EQ(PageCount(pdf), 1 + 1 + 5);
  const BookletText booklet = ReadBooklet(pdf);
  EXPECT_EQ(booklet.partsPages, 1);
  EXPECT_EQ(booklet.stepPages, 5);
  Counts all;
  for (std::size_t k = 0; k < expected.size(); ++k) {
    const int step = static_cast<int>(k + 1);
    EXPECT_EQ(booklet.baseplates.at(step), std::vector<int>{expected[k].first}) << "step " << step;
    EXPECT_EQ(booklet.steps.at(step), CountsOf(expected[k].second)) << "step " << step;
    for (const auto& [key, n] : CountsOf(expected[k].second)) all[key] += n;
  }
  EXPECT_EQ(booklet.partsToGather, all);
  Shell("qpdf --check '" + pdf + "' > /dev/null");
  EXPECT_GE(SmallestTextPoints(pdf), 6.99);
}

TEST(Instructions, PaperSizesAndEmbeddedFonts) {
  ScratchFolder folder;
  for (const auto& [paper, size] : {std::pair{Paper::A4, "841.89 x 595.28 pts (A4)"},
                                    std::pair{Paper::Letter, "792 x 612 pts (letter)"}}) {
    const std::string pdf = folder / "paper.pdf";
    WriteHandMade(pdf, paper, kPlan);
    EXPECT_NE(Shell("pdfinfo '" + pdf + "'").find("Page size:       " + std::string(size)),
              std::string::npos);
    // Every font embedded: pdffonts prints "yes" in its emb column.
    std::istringstream fonts(Shell("pdffonts '" + pdf + "'"));
    std::string line;
    int fontLines = 0;
    while (std::getline(fonts, line))
      if (line.find("TrueType") != std::string::npos) {
        ++fontLines;
        EXPECT_NE(line.find(" yes yes yes "), std::string::npos) << line;
      }
    EXPECT_GT(fontLines, 0);
  }
}

class CancelAt : public SaveProgress {
 public:
  explicit CancelAt(int call) : call_(call) {}
  void Step(int, int) override {
    if (++calls_ == call_) throw SaveCancelled();
  }

 private:
  int call_;
  int calls_ = 0;
};

TEST(Instructions, FailedOrCancelledSaveLeavesNothing) {
  ScratchFolder folder;
  const std::string pdf = folder / "keep.pdf";
  WriteFile(pdf, "before");
  // The first pass reports three layers, the pages five steps: cancel in each.
  for (const int call : {2, 5}) {
    CancelAt cancel(call);
    EXPECT_THROW(WriteHandMade(pdf, Paper::A4, kPlan, &cancel), SaveCancelled);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"keep.pdf"});
    EXPECT_EQ(ReadFile(pdf), "before");
  }
  // A part off the footprint fails the save.
  std::vector<Layer> broken = kPlan;
  broken[2].parts.push_back({0, 20, 0, 1, 1, 4, 0});
  EXPECT_THROW(WriteHandMade(pdf, Paper::A4, broken), Error);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"keep.pdf"});
  EXPECT_EQ(ReadFile(pdf), "before");
  // A write error inside cairo's output comes out as the file's error.
  try {
    WriteHandMade("/dev/full", Paper::A4, kPlan);
    ADD_FAILURE() << "writing to /dev/full succeeded";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("Cannot write file \"/dev/full\""), std::string::npos)
        << e.what();
  }
}

// Each STEP of an LDraw file: its parts by (part id, colour name).
std::vector<Counts> LDrawSteps(const std::string& ldr) {
  std::vector<Counts> steps(1);
  std::istringstream lines(ldr);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string type, last, field;
    std::int32_t colour = 0;
    fields >> type;
    if (type == "0" && (fields >> field) && field == "STEP") {
      steps.emplace_back();
    } else if (type == "1" && (fields >> colour)) {
      while (fields >> field) last = field;
      // The booklet names parts by item number, LDraw by file: 3023b.dat is item 3023.
      const std::string file = last.substr(0, last.find(".dat"));
      std::string id = "?" + file;
      for (const PartKind& kind : kPartKinds)
        if (file == kind.LDrawId()) id = kind.id;
      ++steps.back()[{id, ColourName(colour)}];
    }
  }
  if (steps.back().empty()) steps.pop_back();
  return steps;
}

// The booklet against the build-ready LDraw model of the same settings: the
// same steps, numbered alike, a page each, each holding that STEP's parts;
// the first lays the baseplates, which the booklet's plans are cut along.
// Block position 1 cuts the footprint into four baseplates.
TEST(Instructions, StepsMatchTheBuildReadyLDrawModel) {
  const auto terrain = std::make_unique<Terrain>();
  terrain->Generate(0, false, 1.0f);
  for (const int blockPosition : {2, 1}) {
    SCOPED_TRACE(blockPosition);
    Settings settings;
    settings.params.SetBlockPosition(blockPosition);
    ScratchFolder folder;
    SaveModel(terrain->Grid(), settings, ModelFormat::Instructions, folder / "m.pdf");
    SaveModel(terrain->Grid(), settings, ModelFormat::BuildReadyLDraw, folder / "m.ldr");
    std::vector<Counts> steps = LDrawSteps(ReadFile(folder / "m.ldr"));
    const BookletText booklet = ReadBooklet(folder / "m.pdf");
    Counts all;
    for (const Counts& step : steps)
      for (const auto& [key, n] : step) all[key] += n;
    EXPECT_EQ(booklet.partsToGather, all);
    const long baseplates = blockPosition == 2 ? 1 : 4;
    EXPECT_EQ(steps.front(), (Counts{{{"3811", "Blue"}, baseplates}}));
    ASSERT_EQ(booklet.steps.size(), steps.size());
    EXPECT_EQ(booklet.steps.rbegin()->first, static_cast<int>(steps.size()));
    for (std::size_t k = 0; k < steps.size(); ++k)
      EXPECT_EQ(booklet.steps.at(static_cast<int>(k + 1)), steps[k]) << "step " << k + 1;
    EXPECT_EQ(PageCount(folder / "m.pdf"), 1 + booklet.partsPages + booklet.stepPages);
    EXPECT_EQ(booklet.stepPages, static_cast<int>(steps.size()));
    Shell("qpdf --check '" + folder / "m.pdf" + "' > /dev/null");
    EXPECT_GE(SmallestTextPoints(folder / "m.pdf"), 6.99);
  }
}

}  // namespace

namespace {

// Colours that print alike are named by code on the plans, all but the
// commonest of them; colours plainly apart are not.
TEST(Instructions, ColoursThatLookAlikeAreNamedButTheCommonest) {
  struct Case {
    std::int32_t common, rare;  // LDraw codes: 3 parts of the first, 1 of the second
    bool alike;
  };
  const Case cases[] = {
      {15, 151, true},  // White, Very Light Bluish Grey
      {71, 7, true},    // Light Bluish Grey, Light Grey
      {4, 1, false},    // Red, Blue
      {15, 0, false},   // White, Black
  };
  for (const Case& c : cases) {
    PartsCount parts;
    for (const std::int32_t colour : {c.common, c.common, c.common, c.rare})
      parts.Put(PlacedPart{kPlate1x2, 0, 0, 1, 2, 0, colour});
    const ColourSet named = AlikeColours(parts);
    EXPECT_EQ(named[CheckedPaletteIndex(c.rare)], c.alike) << c.common << " " << c.rare;
    EXPECT_FALSE(named[CheckedPaletteIndex(c.common)]) << c.common;
  }
}

}  // namespace
