// The brick data against its sources: the palette against the LDraw library's
// LDConfig.ldr, the part numbers against its part files, the colour ids and
// which parts are made in which colours against the tables they were taken
// from (Rebrickable's elements.csv and colors.csv, BrickLink Studio's
// CustomColorDefinition.txt): the full tables in the folder named by
// TERRABRICK_BRICK_DATA, else the dated excerpts in tests/data/brick_data that
// scripts/cut_brick_data.py cuts from them; skipped where there is neither.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "LDrawLibrary.h"
#include "display/Classification.h"
#include "model/LDrawPalette.h"
#include "model/PartCatalogue.h"
#include "model/PartColours.h"

using namespace terrabrick;
namespace fs = std::filesystem;

namespace {

// The rows of a table without quoted fields, header first.
std::vector<std::vector<std::string>> ReadTable(const fs::path& path, char separator) {
  std::ifstream in(path);
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> fields;
    std::istringstream text(line);
    for (std::string field; std::getline(text, field, separator);) fields.push_back(field);
    rows.push_back(fields);
  }
  return rows;
}

// The folder of the source tables, or empty when there is none.
fs::path BrickData() {
  const char* folder = std::getenv("TERRABRICK_BRICK_DATA");
  if (folder && *folder) return folder;
  const fs::path excerpts = fs::path(TERRABRICK_TEST_DATA) / "brick_data";
  return fs::exists(excerpts / "SOURCE.txt") ? excerpts : fs::path();
}

constexpr const char* kNoBrickData =
    "neither tests/data/brick_data nor TERRABRICK_BRICK_DATA holds Rebrickable's elements.csv "
    "and colors.csv and BrickLink Studio's CustomColorDefinition.txt";

// Lower case, spaces for underscores and hyphens, "gray" for "grey".
std::string Plain(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) {
    return c == '_' || c == '-' ? ' ' : static_cast<char>(std::tolower(c));
  });
  for (std::size_t at; (at = name.find("grey")) != std::string::npos;) name.replace(at, 4, "gray");
  return name;
}

std::string Collapsed(const std::string& text) {  // runs of blanks as one space
  std::istringstream words(text);
  std::string out;
  for (std::string word; words >> word;) out += (out.empty() ? "" : " ") + word;
  return out;
}

}  // namespace

TEST(LDrawPalette, IsEverySolidColourOfLDConfig) {
  const fs::path library = RealLDrawLibrary();
  if (library.empty()) GTEST_SKIP() << kNoLDrawLibrary;
  std::ifstream in(library / "LDConfig.ldr");
  std::map<std::int32_t, std::pair<std::string, std::uint32_t>> solid;
  std::string release, section;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string zero, meta;
    words >> zero >> meta;
    if (meta == "!LDRAW_ORG") release = line;
    if (meta == "//" && line.find("// LDraw ") != std::string::npos) section = line;
    if (meta != "!COLOUR" || section.find("LDraw Solid Colours") == std::string::npos) continue;
    std::string name, key, value;
    std::int32_t code = -1;
    words >> name;
    while (words >> key) {
      if (key == "CODE") words >> code;
      if (key == "VALUE") words >> value;
    }
    std::replace(name.begin(), name.end(), '_', ' ');
    solid[code] = {name, static_cast<std::uint32_t>(std::stoul(value.substr(1), nullptr, 16))};
  }
  EXPECT_NE(release.find("UPDATE 2024-12-19"), std::string::npos)
      << "the palette is of LDConfig.ldr 2024-12-19; this library has " << release;
  ASSERT_GT(solid.size(), 50u);

  std::size_t differing = 0;
  for (const LDrawColour& colour : LDrawPalette()) {
    const auto it = solid.find(colour.code);
    if (it == solid.end()) {
      ADD_FAILURE() << colour.code << " " << colour.name << " is no solid LDConfig colour";
      ++differing;
    } else if (it->second.first != colour.name || it->second.second != colour.rgb) {
      ADD_FAILURE() << colour.code << " " << colour.name << std::hex << " #" << colour.rgb
                    << ": LDConfig has " << it->second.first << " #" << it->second.second;
      ++differing;
    }
  }
  EXPECT_EQ(differing, 0u);
  EXPECT_EQ(LDrawPalette().size(), solid.size()) << "every solid LDConfig colour is in the palette";
}

TEST(PartCatalogue, EveryPartIsACurrentPartOfTheLDrawLibrary) {
  const fs::path library = RealLDrawLibrary();
  if (library.empty()) GTEST_SKIP() << kNoLDrawLibrary;
  for (const PartKind& part : kPartKinds) {
    std::ifstream in(library / "parts" / (std::string(part.LDrawId()) + ".dat"));
    std::string title;
    ASSERT_TRUE(std::getline(in, title)) << part.LDrawId() << ".dat is not in the library";
    EXPECT_EQ(Collapsed(title), "0 " + std::string(part.description)) << part.LDrawId();
  }
}

TEST(PartColours, AreTheElementRowsTheyWereDerivedFrom) {
  std::map<std::int32_t, std::int32_t> ldrawOf;  // Rebrickable colour id -> LDraw code
  for (const LDrawColour& colour : LDrawPalette())
    if (colour.rebrickableId >= 0) ldrawOf[colour.rebrickableId] = colour.code;

  const fs::path data = BrickData();
  if (data.empty()) GTEST_SKIP() << kNoBrickData;
  const auto rows = ReadTable(data / "elements.csv", ',');
  ASSERT_GT(rows.size(), 1u);
  ASSERT_EQ(rows[0], (std::vector<std::string>{"element_id", "part_num", "color_id", "design_id"}));
  std::set<std::string> ours;
  for (const PartKind& part : kPartKinds) ours.insert(part.id);
  // Elements of our parts in a colour of the palette; others (transparent and
  // the like) are never chosen.
  std::map<std::string, std::set<std::int32_t>> madeIn;
  for (std::size_t k = 1; k < rows.size(); ++k) {
    if (!ours.count(rows[k].at(1))) continue;
    const auto colour = ldrawOf.find(std::stoi(rows[k].at(2)));
    if (colour != ldrawOf.end()) madeIn[rows[k][1]].insert(colour->second);
  }
  for (std::size_t kind = 0; kind < kPartKinds.size(); ++kind) {
    const auto codes = PartColourCodes(kind);
    EXPECT_EQ(std::set<std::int32_t>(codes.begin(), codes.end()), madeIn[kPartKinds[kind].id])
        << kPartKinds[kind].id;
  }
}

TEST(LDrawPalette, ColourIdsAreTheSourcesIds) {
  // BrickLink Studio numbers some colours its own way from 100000; their LEGO
  // number is the LDraw code there.
  const fs::path data = BrickData();
  if (data.empty()) GTEST_SKIP() << kNoBrickData;
  // Studio's table: BL colour code (1), LDraw code (2), LDD/LEGO number (3),
  // BL colour name (5); several rows may share a BL code, the first counts.
  std::map<std::int32_t, std::vector<std::string>> brickLink, rebrickable;
  const auto studio = ReadTable(data / "CustomColorDefinition.txt", '\t');
  ASSERT_GT(studio.size(), 1u);
  for (std::size_t k = 1; k < studio.size(); ++k) {
    const auto& row = studio[k];
    if (row.size() > 5 && !row[1].empty() && !brickLink.count(std::stoi(row[1])))
      brickLink[std::stoi(row[1])] = {row[1], row[5], row[2], row[6], row[3]};
  }
  for (const auto& row : ReadTable(data / "colors.csv", ','))
    if (row.at(0) != "id") rebrickable[std::stoi(row[0])] = row;

  // Rebrickable names these colours its own way.
  const std::map<std::int32_t, std::string> renamed = {
      {89, "royal blue"}, {112, "medium bluish violet"}, {371, "warm tan"}};
  for (const LDrawColour& colour : LDrawPalette()) {
    SCOPED_TRACE(colour.name);
    std::string brickLinkName;
    if (colour.brickLinkId >= 0) {
      const auto& row = brickLink.at(colour.brickLinkId);
      const std::int32_t code = std::stoi(row.at(2));
      EXPECT_TRUE(code == colour.code || (code >= 100000 && row.at(4) == std::to_string(colour.code)))
          << "BrickLink " << colour.brickLinkId << " is LDraw " << code;
      brickLinkName = Plain(row.at(1));
    }
    if (colour.rebrickableId >= 0) {
      const auto& row = rebrickable.at(colour.rebrickableId);
      EXPECT_EQ(row.at(3), "False");
      const std::string name = Plain(row.at(1));
      const auto other = renamed.find(colour.code);
      EXPECT_TRUE(name == Plain(colour.name) || name == brickLinkName ||
                  (other != renamed.end() && name == other->second))
          << "Rebrickable " << colour.rebrickableId << " is " << row[1];
    }
  }
}

TEST(PartColours, EveryColourAPartIsMadeInHasItsIdsAndBlueIsAmongThem) {
  for (std::size_t kind = 0; kind < kPartKinds.size(); ++kind) {
    SCOPED_TRACE(kPartKinds[kind].id);
    EXPECT_TRUE(PartMadeIn(kind, 1)) << "the sea is built in Blue";
    EXPECT_FALSE(PartMadeIn(kind, 16)) << "16 is no colour";
    for (const std::int16_t code : PartColourCodes(kind)) {
      const LDrawColour* colour = FindLDrawColour(code);
      ASSERT_NE(colour, nullptr) << code;
      EXPECT_GE(colour->brickLinkId, 0) << colour->name;
      EXPECT_GE(colour->rebrickableId, 0) << colour->name;
    }
  }
}
