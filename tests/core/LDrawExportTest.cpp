#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "TestExtended.h"

#include "TestFiles.h"
#include "TestModel.h"
#include "display/Classification.h"
#include "formats/LDrawWriter.h"
#include "formats/ModelExport.h"
#include "formats/PartsList.h"
#include "model/LDrawPalette.h"
#include "model/PartCatalogue.h"
#include "model/PartColours.h"
#include "terrain/Generator.h"
#include "terrain/RandomSource.h"

using namespace terrabrick;
namespace fs = std::filesystem;

namespace {

std::string Line(const PlacedPart& part) {
  char out[kMaxLDrawLine];
  return std::string(out, FormatLDrawLine(part, out));
}

std::string Line(const BrickElement& element, LDrawColourCode colour) {
  return Line(LDrawPart(element, colour));
}

class LDrawFiles : public ::testing::Test {
 protected:
  std::string Save(const HeightGrid& grid, const Settings& settings, ModelFormat format,
                   const std::string& name) {
    SaveModel(grid, settings, format, folder / name);
    return ReadFile(folder / name);
  }

  ScratchFolder folder;
};

// Splits on CR LF; fails the test on a bare LF.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(lines.back().find('\n'), std::string::npos) << lines.back();
  }
  EXPECT_EQ(start, text.size()) << "text after the last CR LF";
  return lines;
}

HeightGrid Landscape(std::int32_t seed) {
  HeightGrid grid;
  RandomSource random;
  random.SetSeed(seed);
  GenerateHeights(grid, random, false, 1.0f, 1.0f);
  return grid;
}

}  // namespace

TEST(LDrawLine, PlacesBricksAndPlatesAtTheirTopFaces) {
  struct Case {
    BrickElement element;
    LDrawColourCode colour;
    const char* line;
  };
  const Case cases[] = {
      // y = -8 x (z + height): a plate on the ground has its top at -8.
      {{0, 0, 0, false, 0}, 2, "1 2 0 -8 0 1 0 0 0 1 0 0 0 1 3024.dat\r\n"},
      {{0, 0, 0, true, 0}, 2, "1 2 0 -24 0 1 0 0 0 1 0 0 0 1 3005.dat\r\n"},
      {{0, 0, 3, true, 0}, 2, "1 2 0 -48 0 1 0 0 0 1 0 0 0 1 3005.dat\r\n"},
      {{0, 0, 3, false, 0}, 2, "1 2 0 -32 0 1 0 0 0 1 0 0 0 1 3024.dat\r\n"},
      {{0, 0, 37, false, 0}, 2, "1 2 0 -304 0 1 0 0 0 1 0 0 0 1 3024.dat\r\n"},
      // Rows run along -X, columns along -Z, 20 LDU apart.
      {{-16, -16, 0, false, 0}, 85, "1 85 320 -8 320 1 0 0 0 1 0 0 0 1 3024.dat\r\n"},
      {{15, 3, 6, true, 0}, 72, "1 72 -300 -72 -60 1 0 0 0 1 0 0 0 1 3005.dat\r\n"},
      // Direct colours in hexadecimal, red first.
      {{1, -1, 0, false, 0}, DirectColour(0x800000), "1 0x2000080 -20 -8 20 1 0 0 0 1 0 0 0 1 3024.dat\r\n"},
      {{0, 0, 0, true, 0}, DirectColour(0x3CC2C2), "1 0x2C2C23C 0 -24 0 1 0 0 0 1 0 0 0 1 3005.dat\r\n"},
      {{0, 0, 0, true, 0}, DirectColour(0xFFFFFF), "1 0x2FFFFFF 0 -24 0 1 0 0 0 1 0 0 0 1 3005.dat\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Line(c.element, c.colour), c.line);
}

// A placed part stands at the centre of the cells it covers; one longer along
// the columns is turned a quarter turn, so its library length runs along Z.
TEST(LDrawLine, PlacesLargerPartsAtTheirCentres) {
  struct Case {
    PlacedPart part;
    const char* line;
  };
  const Case cases[] = {
      {{*FindPartKind(1, 2, kPlatePlates), 0, 0, 2, 1, 0, 15}, "1 15 -10 -8 0 1 0 0 0 1 0 0 0 1 3023b.dat\r\n"},
      {{*FindPartKind(1, 2, kPlatePlates), 0, 0, 1, 2, 0, 15}, "1 15 0 -8 -10 0 0 1 0 1 0 -1 0 0 3023b.dat\r\n"},
      {{*FindPartKind(2, 4, kBrickPlates), 3, 5, 4, 2, 6, 4}, "1 4 -90 -72 -110 1 0 0 0 1 0 0 0 1 3001.dat\r\n"},
      {{*FindPartKind(2, 4, kBrickPlates), 3, 5, 2, 4, 6, 4}, "1 4 -70 -72 -130 0 0 1 0 1 0 -1 0 0 3001.dat\r\n"},
      {{*FindPartKind(6, 8, kPlatePlates), -2, -3, 6, 8, 1, 0x2123456}, "1 0x2123456 -10 -16 -10 0 0 1 0 1 0 -1 0 0 3036.dat\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Line(c.part), c.line);
}

TEST(LDrawLine, CoordinateOverflowIsAnError) {
  const BrickElement high{0, 0, 300'000'000, true, 0};
  EXPECT_THROW(Line(high, 0), Error);
}

// The model seen from the top (+X right, +Z up the screen) shows the map
// view's picture: grid rows run left to right, grid columns top to bottom.
TEST(LDrawOrientation, TopViewShowsTheMapView) {
  struct Corner {
    const char* name;
    int row, column;  // a cell sampled at block step 4
    bool right, bottom;
  };
  const Corner corners[] = {{"top left", 3, 0, false, false},
                            {"top right", 127, 0, true, false},
                            {"bottom left", 3, 124, false, true},
                            {"bottom right", 127, 124, true, true}};
  for (const Corner& corner : corners) {
    HeightGrid grid;
    grid.at(corner.row, corner.column) = -1.0f;  // the one high cell, everything else sea
    CollectSink model;
    BuildBrickModel(grid, TerrainParams{}, false, model);
    std::int32_t minX = INT32_MAX, maxX = INT32_MIN, minZ = INT32_MAX, maxZ = INT32_MIN;
    LDrawPosition top{0, 0, 0};
    for (const BrickElement& element : model.elements) {
      const LDrawPosition at = PlaceInLDraw(LDrawPart(element, 0));
      minX = std::min(minX, at.x), maxX = std::max(maxX, at.x);
      minZ = std::min(minZ, at.z), maxZ = std::max(maxZ, at.z);
      if (at.y < top.y) top = at;
    }
    SCOPED_TRACE(corner.name);
    ASSERT_LT(top.y, -8);
    EXPECT_EQ(top.x, corner.right ? maxX : minX);
    EXPECT_EQ(top.z, corner.bottom ? minZ : maxZ);
  }
}

TEST(LDrawPalette, APartTakesTheNearestColourItIsMadeIn) {
  const auto palette = LDrawPalette();
  for (const ColourRange range : {ColourRange::Current, ColourRange::All})
  for (std::size_t kind = 0; kind < kPartKinds.size(); ++kind) {
    for (std::size_t k = 0; k < palette.size(); ++k) {
      const std::uint32_t rgb = palette[k].rgb;
      const Colour colour = MakeColour(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF);
      const std::size_t chosen = NearestLDrawColourIndex(colour, kind, range);
      SCOPED_TRACE(std::string(kPartKinds[kind].id) + " in " + palette[k].name);
      EXPECT_TRUE(PartMadeIn(kind, palette[chosen].code)) << palette[chosen].name;
      EXPECT_TRUE(ColourAllowed(range, palette[chosen].code)) << palette[chosen].name;
      if (PartMadeIn(kind, palette[k].code) && ColourAllowed(range, palette[k].code)) {
        EXPECT_EQ(chosen, k) << palette[chosen].name;
      }
    }
  }
  // Medium Lime's own value: the 1 x 1 plate was never made in it, so the
  // choice falls on a colour it is made in.
  const Colour mediumLime = MakeColour(0xB7, 0xD4, 0x25);
  ASSERT_FALSE(PartMadeIn(kPlate1x1, 115));
  EXPECT_EQ(palette[NearestLDrawColourIndex(mediumLime, kPlate1x1, ColourRange::All)].code,
            27);  // Lime
}

// The class colours at the default settings (water level 1, sand width 20,
// divisor 1) and the brick colours they become, level by level, among every
// colour a part was made in and among current colours; the 1 x 1 brick and
// plate come out alike but where the brick is not made in the plate's colour.
TEST(LDrawPalette, ClassColoursAtDefaultSettings) {
  struct Band {
    std::int32_t firstLevel, lastLevel;
    std::int32_t code;
    std::int32_t brickCode = -1;  // where the brick takes another colour
  };
  const Band current[] = {
      {-5, 1, 1},       // water: Blue
      {2, 7, 226},      // light sand: Bright Light Yellow
      {8, 8, 371, 19},  // Medium Tan; the 1 x 1 brick was never made in it: Tan
      {9, 20, 330},     // sand: Olive Green
      {21, 21, 72},     // darkest sand: Dark Bluish Grey
      {22, 54, 2},      // grass: Green
      {55, 57, 288},    // the darkest grass: Dark Green
      {58, 64, 0},      // dark rock: Black
      {65, 94, 72},     // Dark Bluish Grey, for the retired Dark Grey
      {95, 129, 71},    // Light Bluish Grey, for the retired Light Grey and Very Light Bluish Grey
      {130, 200, 15},   // White
  };
  const Band all[] = {
      {-5, 1, 1},       // water (0, 0, 128): Blue, not the violet CIELAB finds
      {2, 6, 226},      // light sand: Bright Light Yellow
      {7, 8, 18},       // Light Yellow
      {9, 19, 330},     // sand: Olive Green
      {20, 21, 8},      // darkest sand: Dark Grey
      {22, 54, 2},      // grass: Green
      {55, 57, 288},    // the darkest grass: Dark Green
      {58, 61, 0},      // dark rock: Black
      {62, 77, 8},      // Dark Grey
      {78, 93, 72},     // Dark Bluish Grey
      {94, 100, 7},     // Light Grey
      {101, 119, 71},   // Light Bluish Grey
      {120, 142, 151},  // Very Light Bluish Grey
      {143, 200, 15},   // the top of the ramp: White
  };
  const auto check = [](ColourRange range, std::span<const Band> bands) {
    LDrawColourMatcher matcher(range);
    for (int pass = 0; pass < 2; ++pass) {  // the second pass answers from the cache
      for (const std::size_t kind : {kBrick1x1, kPlate1x1}) {
        for (const Band& band : bands) {
          const std::int32_t code =
              kind == kBrick1x1 && band.brickCode >= 0 ? band.brickCode : band.code;
          for (std::int32_t level = band.firstLevel; level <= band.lastLevel; ++level) {
            const CellClass cell = ClassifyCell(HeightForLevel(level), kUnitRange, 1, 20, 1.0f);
            EXPECT_EQ(matcher.Nearest(cell.colour, kind).code, code)
                << kPartKinds[kind].id << " level " << level << " colour " << std::hex << cell.colour;
          }
        }
      }
    }
  };
  check(ColourRange::Current, current);
  check(ColourRange::All, all);
}

TEST(LDrawPalette, MatcherAgreesWithTheDirectSearchBeyondItsRoom) {
  // More distinct colours and parts than the cache holds: later ones are
  // matched afresh. Every answer is a colour the part is made in.
  LDrawColourMatcher matcher;
  for (int pass = 0; pass < 2; ++pass)
    for (Colour c = 0; c < 0x1000000; c += 65521)  // 257 colours
      for (std::size_t kind = 0; kind < kPartKinds.size(); ++kind) {
        const std::size_t k = matcher.Index(c, kind);
        ASSERT_EQ(k, NearestLDrawColourIndex(c, kind)) << std::hex << c;
        ASSERT_TRUE(PartMadeIn(kind, LDrawPalette()[k].code)) << std::hex << c;
      }
}

TEST(LDrawPalette, FindsAnEntryByCode) {
  for (const LDrawColour& colour : LDrawPalette()) EXPECT_EQ(FindLDrawColour(colour.code), &colour);
  EXPECT_EQ(FindLDrawColour(16), nullptr);
  EXPECT_EQ(FindLDrawColour(-1), nullptr);
  EXPECT_EQ(FindLDrawColour(100000), nullptr);
}

TEST_F(LDrawFiles, HeaderNamesTheFileAndRecordsHowToMakeTheModelAgain) {
  const HeightGrid grid = Landscape(5);
  Settings settings;
  settings.params.SetWaterLevel(-3);
  settings.params.SetSandWidth(12);
  settings.params.SetDivisor(X("0.3"));
  settings.params.SetSteepness(16);
  settings.params.SetBlockPosition(5);
  settings.fill = false;
  settings.seedText = "-12\n5";  // a line break in a text stays on its line
  settings.smoothnessText = "2,50";
  settings.addition = true;
  settings.quarterTurns = 3;
  const std::string text = Save(grid, settings, ModelFormat::LDraw, "island.ldr");
  const std::vector<std::string> lines = Lines(text);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "0 terrabrick landscape");
  EXPECT_EQ(lines[1], "0 Name: island.ldr");
  EXPECT_EQ(lines[2],
            "0 // seed \"-12_5\", smoothness \"2,50\", Addition on, quarter turns 3, water level -3, "
            "sand width 12, divisor 0.3, steepness 16, block position 5, Fill off");
  for (std::size_t k = 3; k < lines.size(); ++k) ASSERT_EQ(lines[k].rfind("1 ", 0), 0u) << lines[k];
}

TEST_F(LDrawFiles, SameElementsAsTheLgoFile) {
  // Line for line, the LDraw model holds the LGO file's elements.
  const HeightGrid grid = Landscape(11);
  for (const bool fill : {true, false}) {
    Settings settings;
    settings.fill = fill;
    settings.exactColours = true;
    const std::vector<std::string> lgo = Lines(Save(grid, settings, ModelFormat::Lgo, "m.lgo"));
    const std::vector<std::string> ldr = Lines(Save(grid, settings, ModelFormat::LDraw, "m.ldr"));
    ASSERT_EQ(ldr.size(), lgo.size() + 3);
    for (std::size_t k = 0; k < lgo.size(); ++k) {
      std::istringstream in(lgo[k]);
      std::string b;
      BrickElement e{};
      std::int32_t one1, one2, height;
      in >> b >> e.r >> e.s >> e.z >> one1 >> one2 >> height >> e.colour;
      e.brick = height == 3;
      ASSERT_EQ(ldr[k + 3] + "\r\n", Line(e, DirectColour(e.colour))) << lgo[k];
    }
  }
}

// A small model, element by element: the lists in full. Light Bluish Grey's
// value for the plate is written in Rebrickable's id 71 and BrickLink's 86;
// Medium Lime's value becomes Lime for the plate, which was never made in
// Medium Lime (Rebrickable 27, BrickLink 34).
TEST_F(LDrawFiles, PartsListsOfASmallModel) {
  PartsCount counts;
  const Colour grey = MakeColour(0x96, 0x96, 0x96), mediumLime = MakeColour(0xB7, 0xD4, 0x25);
  for (const BrickElement& e : {BrickElement{0, 0, 0, true, kWaterColour},
                                BrickElement{0, 0, 3, false, grey}, BrickElement{0, 1, 0, false, grey},
                                BrickElement{1, 0, 0, false, mediumLime}})
    counts.Put(e);
  const auto write = [&](const std::string& name, auto writer) {
    SafeFile file(folder / name);
    writer(file, counts);
    file.Commit();
    return ReadFile(folder / name);
  };
  EXPECT_EQ(write("m.csv", WritePartsCsv),
            "Part,Color,Quantity,Description,LDraw colour\r\n"
            "3005,1,1,Brick 1 x 1,Blue\r\n"
            "3024,27,1,Plate 1 x 1,Lime\r\n"
            "3024,71,2,Plate 1 x 1,Light Bluish Grey\r\n");
  EXPECT_EQ(write("m.xml", WriteBrickLinkXml),
            "<INVENTORY>\r\n"
            "<ITEM><ITEMTYPE>P</ITEMTYPE><ITEMID>3005</ITEMID><COLOR>7</COLOR><MINQTY>1</MINQTY>"
            "<REMARKS>Blue</REMARKS></ITEM>\r\n"
            "<ITEM><ITEMTYPE>P</ITEMTYPE><ITEMID>3024</ITEMID><COLOR>34</COLOR><MINQTY>1</MINQTY>"
            "<REMARKS>Lime</REMARKS></ITEM>\r\n"
            "<ITEM><ITEMTYPE>P</ITEMTYPE><ITEMID>3024</ITEMID><COLOR>86</COLOR><MINQTY>2</MINQTY>"
            "<REMARKS>Light Bluish Grey</REMARKS></ITEM>\r\n"
            "</INVENTORY>\r\n");
}

// The parts lists count exactly the model's elements, part by part and colour
// by colour, at several block sizes, with Fill on and off.
TEST_F(LDrawFiles, PartsListsCountTheModel) {
  const HeightGrid grid = Landscape(3);
  for (const int position : {0, 2, 5}) {
    for (const bool fill : {true, false}) {
      SCOPED_TRACE("position " + std::to_string(position) + (fill ? " fill" : " no fill"));
      Settings settings;
      settings.params.SetBlockPosition(position);
      settings.fill = fill;
      // (part, LDraw code) -> count, from the model file
      std::map<std::pair<std::string, std::int32_t>, std::uint64_t> model;
      std::uint64_t modelTotal = 0;
      for (const std::string& line : Lines(Save(grid, settings, ModelFormat::LDraw, "m.ldr"))) {
        if (line[0] != '1') continue;
        std::istringstream in(line);
        std::string type, part, skip;
        std::int32_t code;
        in >> type >> code;
        for (int k = 0; k < 12; ++k) in >> skip;
        in >> part;
        ++model[{part.substr(0, part.find('.')), code}];
        ++modelTotal;
      }
      ASSERT_GT(modelTotal, 0u);

      const std::vector<std::string> csv =
          Lines(Save(grid, settings, ModelFormat::PartsCsv, "m.csv"));
      ASSERT_FALSE(csv.empty());
      EXPECT_EQ(csv[0], "Part,Color,Quantity,Description,LDraw colour");
      std::uint64_t csvTotal = 0;
      std::vector<std::pair<std::string, std::int32_t>> order;
      for (std::size_t k = 1; k < csv.size(); ++k) {
        std::vector<std::string> field;
        std::istringstream in(csv[k]);
        for (std::string f; std::getline(in, f, ',');) field.push_back(f);
        ASSERT_EQ(field.size(), 5u) << csv[k];
        const auto palette = LDrawPalette();
        const auto colour = std::find_if(palette.begin(), palette.end(), [&](const LDrawColour& c) {
          return c.rebrickableId == std::stoi(field[1]);
        });
        ASSERT_NE(colour, palette.end()) << csv[k];
        EXPECT_EQ(field[4], colour->name);
        const std::pair key{field[0], colour->code};
        EXPECT_EQ(std::stoull(field[2]), model[key]) << csv[k];
        EXPECT_EQ(field[3], field[0] == "3005" ? "Brick 1 x 1" : "Plate 1 x 1");
        csvTotal += std::stoull(field[2]);
        order.push_back(key);
      }
      EXPECT_EQ(csvTotal, modelTotal);
      EXPECT_EQ(order.size(), model.size());
      EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));

      const std::vector<std::string> xml =
          Lines(Save(grid, settings, ModelFormat::BrickLinkXml, "m.xml"));
      ASSERT_EQ(xml.size(), csv.size() + 1);
      EXPECT_EQ(xml.front(), "<INVENTORY>");
      EXPECT_EQ(xml.back(), "</INVENTORY>");
      std::uint64_t xmlTotal = 0;
      for (std::size_t k = 1; k + 1 < xml.size(); ++k) {
        const std::string& item = xml[k];
        const auto field = [&item](const std::string& tag) {
          const std::size_t open = item.find("<" + tag + ">") + tag.size() + 2;
          return item.substr(open, item.find("</" + tag + ">") - open);
        };
        EXPECT_EQ(field("ITEMTYPE"), "P");
        const LDrawColour* colour = FindLDrawColour(order[k - 1].second);
        ASSERT_NE(colour, nullptr);
        EXPECT_EQ(field("ITEMID"), order[k - 1].first);
        EXPECT_EQ(std::stoi(field("COLOR")), colour->brickLinkId);
        EXPECT_EQ(field("REMARKS"), colour->name);
        xmlTotal += std::stoull(field("MINQTY"));
      }
      EXPECT_EQ(xmlTotal, modelTotal);
    }
  }
}
