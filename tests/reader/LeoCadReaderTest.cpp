// Opens a written LDraw model in a real LDraw program, LeoCAD, run headless
// under Xvfb, and checks what it read: every part, colour and position must
// come back as written. LeoCAD draws an unknown part as a plain box and an
// unknown colour in grey without complaint, so the test reads LeoCAD's own
// COLLADA export of the model rather than trusting that it opened.
// The parts and colours come from the real LDraw library that the set-up
// fetches; without it the test is skipped.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "LDrawLibrary.h"
#include "TestFiles.h"
#include "TestModel.h"
#include "formats/LDrawWriter.h"
#include "formats/ModelExport.h"
#include "model/LDrawPalette.h"
#include "terrain/Generator.h"
#include "terrain/RandomSource.h"

using namespace terrabrick;
namespace fs = std::filesystem;

namespace {

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && ::access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
  return false;
}

// The text between the next open and close after from; moves from past it.
std::string Between(const std::string& text, const std::string& open, const std::string& close,
                    std::size_t& from) {
  const std::size_t start = text.find(open, from);
  if (start == std::string::npos) return from = std::string::npos, std::string();
  const std::size_t end = text.find(close, start + open.size());
  if (end == std::string::npos) return from = std::string::npos, std::string();
  from = end + close.size();
  return text.substr(start + open.size(), end - start - open.size());
}

std::vector<double> Numbers(const std::string& text) {
  std::istringstream in(text);
  std::vector<double> values;
  for (double v; in >> v;) values.push_back(v);
  return values;
}

// One placed part as LeoCAD reports it: geometry, colour name, position in
// LeoCAD's axes (z up: LDraw x, z, -y).
using Placed = std::tuple<std::string, std::string, long, long, long>;

std::string UnderscoreName(const char* name) {
  std::string s(name);
  std::replace(s.begin(), s.end(), ' ', '_');
  return s;
}

}  // namespace

TEST(LeoCadReader, ReadsEveryPartColourAndPositionAsWritten) {
  if (!OnPath("leocad") || !OnPath("xvfb-run")) GTEST_SKIP() << "leocad or xvfb-run not installed";
  const fs::path library = RealLDrawLibrary();
  if (library.empty()) GTEST_SKIP() << kNoLDrawLibrary;

  const ScratchFolder folder;
  const fs::path& dir = folder.Path();

  // A landscape of sea, sand, grass and rock, 8 x 8 columns, every element.
  HeightGrid grid;
  RandomSource random;
  random.SetSeed(7);
  GenerateHeights(grid, random, false, 2.0f, 1.0f);
  Settings settings;
  settings.params.SetBlockPosition(4);
  settings.params.SetSteepness(14);
  SaveModel(grid, settings, ModelFormat::LDraw, (dir / "model.ldr").string());

  CollectSink model;
  BuildBrickModel(grid, settings.params, settings.fill, model);
  LDrawColourMatcher matcher;
  std::vector<Placed> written;
  std::map<std::string, std::uint32_t> colourOf;  // LDConfig name -> 0xRRGGBB
  for (const BrickElement& e : model.elements) {
    const LDrawColour& colour = matcher.Nearest(e.colour, e.Kind());
    const LDrawPosition at = PlaceInLDraw(LDrawPart(e, colour.code));
    written.emplace_back(e.brick ? "3005_dat" : "3024_dat", UnderscoreName(colour.name), at.x,
                         at.z, -static_cast<long>(at.y));
    colourOf[UnderscoreName(colour.name)] = colour.rgb;
  }
  ASSERT_GE(colourOf.size(), 4u) << "the model should show several classes";

  const std::string command = "cd '" + dir.string() + "' && timeout 300 xvfb-run -a leocad -l '" +
                              library.string() + "' model.ldr -dae out.dae > leocad.log 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadFile(dir / "leocad.log");
  const std::string dae = ReadFile(dir / "out.dae");
  ASSERT_FALSE(dae.empty()) << ReadFile(dir / "leocad.log");

  // The library's parts, not LeoCAD's stand-in boxes: a 20 LDU square body of
  // the right height and round studs 4 LDU above the top face.
  for (const auto& [geometry, bodyHeight] : {std::pair{"3005_dat", 24}, std::pair{"3024_dat", 8}}) {
    std::size_t from = dae.find("<geometry id=\"" + std::string(geometry) + "\">");
    ASSERT_NE(from, std::string::npos) << geometry;
    const std::vector<double> xyz = Numbers(Between(dae, ">", "</float_array>",
                                                    (from = dae.find("<float_array", from))));
    // A body with a square stud has 48 corners; the round studs bring ~100.
    EXPECT_GT(xyz.size() / 3, 64u) << geometry << ": no round studs, not the library's part";
    double low[3] = {1e9, 1e9, 1e9}, high[3] = {-1e9, -1e9, -1e9};
    for (std::size_t k = 0; k < xyz.size(); ++k) {
      low[k % 3] = std::min(low[k % 3], xyz[k]);
      high[k % 3] = std::max(high[k % 3], xyz[k]);
    }
    EXPECT_EQ(low[0], -10) << geometry;
    EXPECT_EQ(high[0], 10) << geometry;
    EXPECT_EQ(low[1], -10) << geometry;
    EXPECT_EQ(high[1], 10) << geometry;
    EXPECT_EQ(low[2], -bodyHeight) << geometry;
    EXPECT_EQ(high[2], 4) << geometry;
  }

  // Colours: LeoCAD took each one from the library's LDConfig by the code written.
  for (const auto& [name, rgb] : colourOf) {
    std::size_t from = dae.find("<effect id=\"" + name + "-phong\">");
    ASSERT_NE(from, std::string::npos) << name;
    Between(dae, "<diffuse>", "", from);
    const std::vector<double> c = Numbers(Between(dae, "<color>", "</color>", from));
    ASSERT_EQ(c.size(), 4u) << name;
    EXPECT_NEAR(c[0] * 255, rgb >> 16 & 0xFF, 0.5) << name;
    EXPECT_NEAR(c[1] * 255, rgb >> 8 & 0xFF, 0.5) << name;
    EXPECT_NEAR(c[2] * 255, rgb & 0xFF, 0.5) << name;
  }

  std::vector<Placed> read;
  for (std::size_t from = dae.find("<visual_scene"); from != std::string::npos;) {
    const std::string node = Between(dae, "<node>", "</node>", from);
    if (from == std::string::npos) break;
    std::size_t at = 0;
    const std::vector<double> m = Numbers(Between(node, "<matrix>", "</matrix>", at));
    ASSERT_EQ(m.size(), 16u) << node;
    for (const int k : {1, 2, 4, 6, 8, 9}) ASSERT_EQ(m[k], 0) << "turned part\n" << node;
    for (const int k : {0, 5, 10}) ASSERT_EQ(m[k], 1) << "turned part\n" << node;
    const std::string geometry = Between(node, "url=\"#", "\"", at);
    const std::string material = Between(node, "target=\"#", "-material\"", at);
    read.emplace_back(geometry, material, std::lround(m[3]), std::lround(m[7]), std::lround(m[11]));
  }

  std::sort(written.begin(), written.end());
  std::sort(read.begin(), read.end());
  EXPECT_EQ(read.size(), written.size());
  EXPECT_TRUE(read == written) << "LeoCAD read other parts than were written";
  fs::remove_all(dir);
}
