// Each pass of the build planner on small hand-drawn landscapes: the parts
// a layer comes to with and without the pass.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "model/PartCatalogue.h"
#include "model/PlanColumns.h"

using namespace terrabrick;

namespace {

// A landscape drawn row by row: a digit is a column that many plate units
// tall, a small letter 10 ('a') or more, '.' none. Colours are drawn the same way: 'g' green (LDraw 2), 'b'
// blue (1); any other letter light bluish grey (71), the interior colour.
struct Drawing {
  Drawing(std::vector<std::string> t, std::vector<std::string> c = {})
      : tops(std::move(t)), colours(std::move(c)) {}
  std::vector<std::string> tops;
  std::vector<std::string> colours;  // empty: all grey
};

std::int32_t Code(char c) { return c == 'g' ? 2 : c == 'b' ? 1 : 71; }

// Writes each layer as "z: part@row,column:rows x columns[/colour] ..." with
// positions from the drawing's corner, the colour only where it is not grey.
class Layers : public PlanSink {
 public:
  explicit Layers(std::int32_t first) : first_(first) {}
  void BeginLayer(std::int32_t z) override { text_ += std::to_string(z) + ":"; }
  void Put(const PlacedPart& p) override {
    text_ += std::string(" ") + kPartKinds[p.kind].id + "@" + std::to_string(p.r - first_) + "," +
             std::to_string(p.s - first_) + ":" + std::to_string(p.rows) + "x" + std::to_string(p.columns);
    if (p.colour != 71) text_ += "/" + std::to_string(p.colour);
  }
  void EndLayer(std::int32_t) override { text_ += "\n"; }
  const std::string& Text() const { return text_; }

 private:
  std::int32_t first_;
  std::string text_;
};

std::string Plan(const Drawing& drawing, std::uint32_t passes) {
  const auto n = static_cast<std::int32_t>(drawing.tops.size());
  std::vector<PlanColumn> columns;
  for (std::int32_t a = 0; a < n; ++a)
    for (std::int32_t b = 0; b < n; ++b) {
      const char t = drawing.tops[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)];
      const std::int32_t code =
          Code(drawing.colours.empty() ? ' ' : drawing.colours[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)]);
      columns.push_back({t == '.' ? 0 : t <= '9' ? t - '0' : t - 'a' + 10, code, code});
    }
  Layers layers(-(n / 2));
  PlanColumns(columns, n, passes, layers);
  return layers.Text();
}

// The parts of layer z ("part@row,column:rows x columns[/colour] ...").
std::string Layer(const std::string& plan, std::int32_t z) {
  const std::string head = std::to_string(z) + ": ";
  for (std::size_t at = 0; at < plan.size();) {
    const std::size_t end = plan.find('\n', at);
    if (plan.compare(at, head.size(), head) == 0) return plan.substr(at + head.size(), end - at - head.size());
    at = end + 1;
  }
  return "no layer " + std::to_string(z);
}

}  // namespace

// Every layer of an all-grey landscape with no optional pass: the row-order
// tiling alone, its long sides along the rows on even plate layers and
// across them on odd ones, never repeating the part below.
TEST(PlanPasses, RowOrderTakesTheLargestPartTurnedForItsLayer) {
  const struct {
    const char* name;
    Drawing drawing;
    const char* plan;
  } cases[] = {
      {"3 x 3 thin: a 3 x 2 plate along the rows, then the 3 x 1 left", {{"111", "111", "111"}},
       "0: 3021@0,0:3x2 3623@0,2:3x1\n"},
      {"two plates tall: the second layer turned across, over the joint below", {{"222", "222", "222"}},
       "0: 3021@0,0:3x2 3623@0,2:3x1\n1: 3021@0,0:2x3 3623@2,0:1x3\n"},
      {"a 4 x 4 ground under a brick course: one plate, then bricks",
       {{"4444", "4444", "4444", "4444"}},
       "0: 3031@0,0:4x4\n1: 3001@0,0:4x2 3001@0,2:4x2\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Plan(c.drawing, 0), c.plan);
  }
}

// Each optional pass on a drawing where it matters: the layer without it
// (the row-order tiling) and with it alone.
TEST(PlanPasses, EachPassPlacesWhatItIsFor) {
  // Nine columns in a row: eight one plate thin, then a column four tall.
  const Drawing strip{{"111111114", ".........", ".........", ".........", ".........", ".........",
                       ".........", ".........", "........."}};
  const struct {
    const char* name;
    PlanPass pass;
    Drawing drawing;
    std::int32_t z;
    const char* without;
    const char* with;
  } cases[] = {
      {"the thin stretch takes the plate that reaches under the tall column; the far end is left",
       PlanPass::AnchorThinStretches, strip, 0, "3460@0,0:1x8 3024@0,8:1x1",
       "3024@0,0:1x1 3460@0,1:1x8"},
      {"a green cell on the edge with one hidden cell beside it joins it before the grey 4 x 4 "
       "takes it",
       PlanPass::OneWayOut,
       {{"44444", "44444", "44444", "44444", "44444"}, {"wwwww", "wwwww", "wwwwg", "wwwww", "wwwww"}},
       0, "3031@0,0:4x4 3023@0,4:2x1 3024@2,4:1x1/2 3023@3,4:2x1 3710@4,0:1x4",
       "3020@0,0:2x4 3023@0,4:2x1 3623@2,0:3x1 3710@2,1:1x4/2 3020@3,1:2x4"},
      {"a green cell beside a gap with three hidden cells: the largest part over them, not the "
       "strip row order leaves",
       PlanPass::LonelyAndSeams,
       {{"44.44", "44444", "44444", "44444", "44444"}, {"wwwww", "wwgww", "wwwww", "wwwww", "wwwww"}},
       0, "3020@0,0:4x2 3020@0,3:4x2 3623@1,2:3x1/2 3710@4,0:1x4 3024@4,4:1x1",
       "3020@0,0:4x2 3023@0,3:1x2 3021@1,2:3x2/2 3710@1,4:4x1 3710@4,0:1x4"},
      {"sea cells beside land take parts that tie the two (the 4 x 2, the last 1 x 2), not the "
       "one 4 x 4",
       PlanPass::LonelyAndSeams, {{"1144", "1144", "1114", "1111"}}, 0, "3031@0,0:4x4",
       "3710@0,0:4x1 3020@0,1:4x2 3023@0,3:2x1 3023@2,3:2x1"},
      {"bricks on two ground plates side by side: the whole seam tied first by one 3 x 2",
       PlanPass::LastChanceSeams, {{"11444", "11444", "11144", "11114", "11111"}}, 1,
       "3002@0,2:2x3 3004@2,3:1x2 3005@3,4:1x1", "3004@0,2:2x1 3002@0,3:3x2 3005@3,4:1x1"},
      {"a corner column whose neighbours show other colours: nine plate units of 1 x 1 parts "
       "without; with, tied to a neighbour by a 1 x 2 in a colour close to both (olive green "
       "between green and grey)",
       PlanPass::TieTowers, {{"999", "999", "999"}, {"gww", "www", "www"}}, 4,
       "3005@0,0:1x1/2 3002@0,1:3x2 3004@1,0:2x1", "3004@0,0:2x1/330 3002@0,1:3x2 3005@2,0:1x1"},
      {"the ground retiled exactly: no loose plate instead of two along the bottom row",
       PlanPass::RetileGroundWindows, {{"11444", "11444", "11144", "11114", "11111"}}, 0,
       "3031@0,0:4x4 3710@0,4:4x1 3710@4,0:1x4 3024@4,4:1x1",
       "3710@0,0:1x4 3623@0,4:3x1 3031@1,0:4x4 3023@3,4:2x1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Layer(Plan(c.drawing, 0), c.z), c.without);
    EXPECT_EQ(Layer(Plan(c.drawing, static_cast<std::uint32_t>(c.pass)), c.z), c.with);
  }
}

// Hand-drawn columns must make a square the planner holds, none below the ground.
TEST(PlanPasses, RefusesColumnsThatAreNotASquare) {
  Layers sink(0);
  const std::vector<PlanColumn> three(3, PlanColumn{1, 71, 71});
  EXPECT_THROW(PlanColumns(three, 2, 0, sink), std::invalid_argument);
  EXPECT_THROW(PlanColumns({}, 0, 0, sink), std::invalid_argument);
  const std::vector<PlanColumn> sunk(4, PlanColumn{-1, 71, 71});
  EXPECT_THROW(PlanColumns(sunk, 2, 0, sink), std::invalid_argument);
}

// The tests' copy of the planner checks each layer between its passes: a
// colour no part is made in gets through the tiling (a column kept on its
// own courses falls back to its 1 x 1 colour) and is stopped by the check.
TEST(PlanPasses, LayersAreCheckedBetweenPasses) {
  Layers sink(0);
  const std::vector<PlanColumn> unmade(4, PlanColumn{1, 9999, 9999});
  try {
    PlanColumns(unmade, 2, kAllPlanPasses, sink);
    ADD_FAILURE() << "no check failed";
  } catch (const std::logic_error& e) {
    EXPECT_NE(std::string(e.what()).find("not made in"), std::string::npos) << e.what();
  }
}

// A hollow plan of a 12 x 12 plateau twelve plates tall: beside the edge, the
// rib of row 1 carries roofs two columns wide over the seven rows after it
// (the outer rows and columns show their sides; the group of row 9 would
// empty row 10 only, too little to pay for its roof), the rest is filled
// once, and every part above the ground rests on a part below it.
TEST(PlanPasses, HollowPlateauIsEmptyUnderRoofsOnTheRib) {
  const std::vector<std::string> plateau(12, "cccccccccccc");
  const std::string plan = Plan({plateau}, kAllPlanPasses | kHollowPlan);
  constexpr std::int32_t n = 12, top = 12;
  // Which part fills each cell (z, row, column), -1 none.
  std::vector<int> owner(static_cast<std::size_t>(top * n * n), -1);
  const auto cell = [&](std::int32_t z, std::int32_t a, std::int32_t b) -> int& {
    return owner[static_cast<std::size_t>((z * n + a) * n + b)];
  };
  struct Part {
    std::int32_t z, a, b, rows, columns, height;
  };
  std::vector<Part> parts;
  std::int32_t twice = 0;
  for (std::int32_t z = 0; z < top; ++z) {
    const std::string text = Layer(plan, z);
    if (text.rfind("no layer", 0) == 0) continue;  // inside a brick course
    std::istringstream layer(text);
    for (std::string word; layer >> word;) {
      Part p{z, 0, 0, 0, 0, 0};
      char id[8] = {};
      ASSERT_EQ(std::sscanf(word.c_str(), "%7[0-9]@%d,%d:%dx%d", id, &p.a, &p.b, &p.rows, &p.columns), 5)
          << word << " in layer " << z;
      for (const PartKind& kind : kPartKinds)
        if (std::string(kind.id) == id) p.height = kind.height;
      for (std::int32_t y = z; y < z + p.height; ++y)
        for (std::int32_t x = p.a; x < p.a + p.rows; ++x)
          for (std::int32_t w = p.b; w < p.b + p.columns; ++w) {
            if (cell(y, x, w) >= 0) ++twice;
            cell(y, x, w) = static_cast<int>(parts.size());
          }
      parts.push_back(p);
    }
  }
  EXPECT_EQ(twice, 0);
  // The roof bricks over units 7 to 9, hidden below the top plates, and
  // units 1 to 6 empty under them.
  for (std::int32_t z = 0; z < top; ++z)
    for (std::int32_t a = 0; a < n; ++a)
      for (std::int32_t b = 0; b < n; ++b) {
        const bool empty = z >= 1 && z < 7 && a >= 2 && a <= 8 && b >= 1 && b <= 10;
        EXPECT_EQ(cell(z, a, b) < 0, empty) << "z " << z << ", row " << a << ", column " << b;
      }
  std::int32_t resting = 0;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    const Part& p = parts[k];
    bool rests = p.z == 0;
    for (std::int32_t x = p.a; x < p.a + p.rows && !rests; ++x)
      for (std::int32_t w = p.b; w < p.b + p.columns && !rests; ++w) rests = cell(p.z - 1, x, w) >= 0;
    if (rests) ++resting;
  }
  EXPECT_EQ(resting, static_cast<std::int32_t>(parts.size()));
}
