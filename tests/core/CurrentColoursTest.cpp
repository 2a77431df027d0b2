// Which colours count as current: the table of last years against the dated
// excerpt of Rebrickable's colour table it was taken from, and the colour
// choice that keeps to current colours unless asked for every colour.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "model/CurrentColours.h"
#include "model/LDrawPalette.h"
#include "model/PartCatalogue.h"
#include "model/PartsCount.h"

using namespace terrabrick;

// tests/data/colors_years_excerpt.csv: the rows of colors.csv (see the
// .source.txt beside it), id first and y2 last.
TEST(CurrentColours, TableIsTheDatedExcerpt) {
  std::ifstream in(TERRABRICK_TEST_DATA "/colors_years_excerpt.csv");
  ASSERT_TRUE(in.is_open());
  std::string line;
  std::getline(in, line);
  ASSERT_EQ(line, "id,name,rgb,is_trans,num_parts,num_sets,y1,y2");
  std::map<std::int32_t, std::int32_t> excerpt;
  while (std::getline(in, line)) {
    const std::int32_t id = std::stoi(line.substr(0, line.find(',')));
    excerpt[id] = std::stoi(line.substr(line.rfind(',') + 1));
  }
  std::map<std::int32_t, std::int32_t> ours;
  for (const ColourYears& row : ColourLastYears()) ours[row.rebrickableId] = row.lastYear;
  EXPECT_EQ(ours, excerpt);
  std::int32_t newest = 0;
  for (const auto& [id, year] : excerpt) newest = std::max(newest, year);
  EXPECT_EQ(newest, kColourTableYear);
  // Every colour the palette names at Rebrickable has its row.
  for (const LDrawColour& colour : LDrawPalette())
    if (colour.rebrickableId >= 0) EXPECT_EQ(ours.count(colour.rebrickableId), 1u) << colour.name;
}

TEST(CurrentColours, RetiredGreysAndYellowAreNotCurrent) {
  const struct {
    std::int32_t code;
    bool current;
  } cases[] = {
      {7, false},   // Light Grey, last in a set in 2006
      {8, false},   // Dark Grey, 2008
      {18, false},  // Light Yellow, 2005
      {151, false}, // Very Light Bluish Grey, 2013
      {71, true},   // Light Bluish Grey
      {72, true},   // Dark Bluish Grey
      {1, true},    // Blue: the sea and the baseplates
      {371, true},  // Medium Tan, Rebrickable's Warm Tan since 2022
      {219, false}, // Lilac: no Rebrickable id
      {16, false},  // no colour at all
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ColourCurrent(c.code), c.current) << c.code;
    EXPECT_TRUE(ColourAllowed(ColourRange::All, c.code));
    EXPECT_EQ(ColourAllowed(ColourRange::Current, c.code), c.current) << c.code;
  }
}

// A landscape grey whose nearest brick colour is a retired one takes the
// nearest current colour instead, unless every colour is asked for; the
// matcher and a parts count follow the same rule.
TEST(CurrentColours, NearestRetiredColourGivesWayToTheNearestCurrentOne) {
  const struct {
    Colour colour;
    std::int32_t all, current;
  } cases[] = {
      {MakeColour(0x8A, 0x92, 0x8D), 7, 71},   // Light Grey itself
      {MakeColour(0x54, 0x59, 0x55), 8, 72},   // Dark Grey itself
      {MakeColour(0xC8, 0xC8, 0xC8), 151, -1},  // Very Light Bluish Grey itself: some light grey
  };
  const auto palette = LDrawPalette();
  for (const auto& c : cases) {
    for (const std::size_t kind : {kBrick1x1, kPlate1x1}) {
      SCOPED_TRACE(std::to_string(c.all) + " part " + kPartKinds[kind].id);
      EXPECT_EQ(palette[NearestLDrawColourIndex(c.colour, kind, ColourRange::All)].code, c.all);
      const std::int32_t current = palette[NearestLDrawColourIndex(c.colour, kind)].code;
      EXPECT_TRUE(ColourCurrent(current));
      if (c.current >= 0) EXPECT_EQ(current, c.current);
      LDrawColourMatcher all(ColourRange::All), now(ColourRange::Current);
      EXPECT_EQ(all.Nearest(c.colour, kind).code, c.all);
      EXPECT_EQ(now.Nearest(c.colour, kind).code, current);
    }
  }
  PartsCount now, every(ColourRange::All);
  const BrickElement grey{0, 0, 0, true, MakeColour(0x8A, 0x92, 0x8D)};
  now.Put(grey);
  every.Put(grey);
  const auto index = [&](std::int32_t code) {
    return static_cast<std::size_t>(FindLDrawColour(code) - palette.data());
  };
  EXPECT_EQ(now.Count(kBrick1x1, index(71)), 1u);
  EXPECT_EQ(every.Count(kBrick1x1, index(7)), 1u);
}

// Lots: each part and colour that occurs counts once, however many of it.
TEST(CurrentColours, LotsCountEachPartAndColourOnce) {
  PartsCount counts;
  EXPECT_EQ(counts.Lots(), 0u);
  const PlacedPart parts[] = {
      {kPlate1x1, 0, 0, 1, 1, 0, 71}, {kPlate1x1, 1, 0, 1, 1, 0, 71},
      {kPlate1x1, 2, 0, 1, 1, 0, 72}, {kBrick1x1, 3, 0, 1, 1, 0, 71},
      {kBaseplate, 0, 0, 32, 32, 0, 1},
  };
  for (const PlacedPart& part : parts) counts.Put(part);
  EXPECT_EQ(counts.Total(), 5u);
  EXPECT_EQ(counts.Lots(), 4u);
}
