// The build-ready model, planned layer by layer so that memory stays bounded
// whatever the model's height (the course pattern is in Courses.h).
//
// Each layer (the parts whose bottom is at one height) is an explicit Layer:
// its cells, where a part starts, and the parts placed so far. Passes run
// over it in this order (kTilingPasses, then kGroundPasses on the ground):
//
//  0a. Roofs (hollow models only, above the ground): the roof bricks of
//     HollowCells.h, each over a rib's column and the empty columns beside
//     it, so that it rests on the rib; two groups side by side at one
//     height share a 2-wide brick.
//  0b. TieTowers (above the ground): a column whose 1 x 1 parts would stack
//     past kMaxOneByOneRun takes a part with a neighbour, through hidden
//     cells or cells of its colour where it can; where its next 1 x 1 part
//     would pass the limit, a 1 x 2 whose visible cells take the colour of
//     the other cell, where the two look close (PlanColours::CloseEnough);
//     one course early where two towers have only one neighbour between
//     them, or where a column will have one layer only to tie in. A tie
//     keeps off the cells other towers still need; at the last chance a
//     tower may take a neighbour back from another tower's tie.
//  1. AnchorThinStretches (ground only): stretches one plate thick (shallow
//     sea, low shore) have nothing on them, so their cells take plates that
//     reach under a taller column first, nearest such a column first. As
//     neither that order nor farthest first wins everywhere, the ground is
//     tiled both ways into two layers and keeps the one with fewer loose
//     plates.
//  2. OneWayOut: a visible cell whose colour no neighbour shares, with a
//     single hidden cell beside it to join, before a neighbour with more
//     choice takes that cell.
//  3. LastChanceSeams (above the ground, until the model is one piece):
//     cells on two pieces side by side where a column shows its side from
//     the next layer up, so that no later layer could tie them.
//  4. LonelyAndSeams: the other lonely cells, and cells beside another
//     piece (with a part that ties the two), every other course from the
//     far end so that two of them that want the same hidden cell take turns.
//  5. RowOrder: every cell still open, in row order, with the best part
//     whose first cell it is.
//  6. RetileGroundWindows (ground only): every 8 x 8 window is tiled anew
//     exactly (WindowTiling.h) wherever that leaves fewer loose plates, then
//     fewer plates.
//  7. The layer's parts are sorted into rows, then columns.
//
// Every placement is scored once (Score): the largest part that fits the
// cells, their colours and the made-in table, preferring long sides that
// alternate from layer to layer, parts that tie several parts (or pieces)
// below together, edges that do not continue a joint of the layer below,
// and never a part that repeats the one below. A column whose visible cells
// could not keep their 1 x 1 colours in the shared courses follows them up
// to the first part that fails and is built on its own courses from there.
//
// With TERRABRICK_CHECK_INVARIANTS (debug and test builds) the layer is
// checked after every pass: each part inside the grid, on cells of its
// height, each cell covered once, each part in a colour it is made in and in
// the colour its visible cells show; once tiled, every cell covered.

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/BrickModel.h"
#include "model/BuildPlan.h"
#include "model/Courses.h"
#include "model/HollowCells.h"
#include "model/LDrawPalette.h"
#include "model/PartCatalogue.h"
#include "model/PlanColours.h"
#include "model/PlanColumns.h"
#include "model/PlanSummary.h"
#include "model/WindowTiling.h"

namespace terrabrick {

namespace {

constexpr std::int32_t kMaxColumns = kInnerSize * kInnerSize;
constexpr std::int32_t kHidden = -1;    // no colour demanded
constexpr std::int32_t kConflict = -2;  // visible cells that demand two colours

struct Shape {
  std::size_t kind;
  std::int32_t rows, columns;
};

// How many footprints parts of this height have, both ways round.
constexpr std::size_t Orientations(std::int32_t height) {
  std::size_t count = 0;
  for (const PartKind& part : kPartKinds)
    if (part.height == height) count += part.width == part.length ? 1 : 2;
  return count;
}

// The largest footprint of the catalogue, in studs.
// The largest part the planner places (baseplates lie under the model).
constexpr std::int32_t LargestArea() {
  std::int32_t area = 0;
  for (const PartKind& part : kPartKinds)
    if (part.height > 0) area = std::max(area, part.width * part.length);
  return area;
}

// A window holds at most one placement of each plate footprint per first cell.
static_assert(Orientations(kPlatePlates) <= WindowTiling::kMaxPerCell);

// The footprints of one height, both ways round, largest first.
struct ShapeList {
  std::array<Shape, 2 * kPartKinds.size()> shapes{};
  std::size_t count = 0;

  explicit ShapeList(std::int32_t height) {
    for (std::size_t k = 0; k < kPartKinds.size(); ++k) {
      const PartKind& part = kPartKinds[k];
      if (part.height != height) continue;
      shapes[count++] = {k, part.width, part.length};
      if (part.width != part.length) shapes[count++] = {k, part.length, part.width};
    }
    std::stable_sort(shapes.begin(), shapes.begin() + static_cast<std::ptrdiff_t>(count),
                     [](const Shape& a, const Shape& b) {
                       return a.rows * a.columns > b.rows * b.columns;
                     });
  }
};

// What one placement is worth: one sum of weighted terms. Each weight is set
// against the most the terms it must outweigh can add up to (the
// static_asserts say which), and Best() is the most a placement can score,
// so the searches that stop early never miss a better placement. A new term
// goes into Value() and Best() together.
struct Score {
  std::int32_t thinCells = 0;      // thin ground cells a plate covers (anchoring only)
  std::int32_t area = 0;           // studs
  std::int32_t joins = 0;          // pieces tied beyond the first, at most kMaxJoins
  bool tied = false;               // a joint of the layer below runs inside the part
  bool alongLayer = false;         // its long side runs the layer's way
  bool repeats = false;            // exactly the part below: bonds nothing
  std::int32_t alignedJoints = 0;  // edge cells that continue a joint of the layer below

  // A stud of area: the main aim is fewer, larger parts.
  static constexpr std::int32_t kAreaWeight = 16;
  // Alternating long sides only breaks ties: the least that counts.
  static constexpr std::int32_t kOrientationBonus = 1;
  // Tying the layer below is worth less than a stud of area (with the
  // orientation bonus), so it chooses between parts of one size only.
  static constexpr std::int32_t kTieBonus = 8;
  // Each piece tied on is worth four studs: joining pieces matters more than
  // a little area, less than a large part.
  static constexpr std::int32_t kJoinBonus = 4 * kAreaWeight;
  // More pieces count no more: keeps the scan short and the bonus bounded.
  static constexpr std::int32_t kMaxJoins = 4;
  // Each joint continued costs a stud of area.
  static constexpr std::int32_t kAlignedPenalty = kAreaWeight;
  // A plate that holds one more thin cell beats any area (with the
  // orientation bonus, all that anchoring on the ground adds): a loose plate
  // costs more than any number of parts.
  static constexpr std::int32_t kThinWeight = 64 * kAreaWeight;
  // A part that repeats the one below scores below zero unless it ties the
  // most pieces: more than the largest area with every bonus a repeat can
  // earn (a tied part does not repeat) short of one join.
  static constexpr std::int32_t kRepeatPenalty = 1000;

  static_assert(kOrientationBonus + kTieBonus < kAreaWeight);
  static_assert(kThinWeight > LargestArea() * kAreaWeight + kOrientationBonus);
  static_assert(kRepeatPenalty >
                LargestArea() * kAreaWeight + kOrientationBonus + (kMaxJoins - 1) * kJoinBonus);

  constexpr std::int32_t Value() const {
    return thinCells * kThinWeight + area * kAreaWeight + joins * kJoinBonus +
           (tied ? kTieBonus : 0) + (alongLayer ? kOrientationBonus : 0) -
           (repeats ? kRepeatPenalty : 0) - alignedJoints * kAlignedPenalty;
  }

  // The most a placement of this area can score, with at most these thin
  // cells and joins: every bonus, no penalty.
  static constexpr std::int32_t Best(std::int32_t area, std::int32_t thinCells, std::int32_t joins,
                                     bool canTie) {
    return Score{thinCells, area, joins, canTie, true, false, 0}.Value();
  }
};

struct Column {
  std::int32_t top = 0;           // cells 0 .. top - 1 are filled
  std::int32_t firstVisible = 0;  // cells from here up show: a side or the top is open
  std::int32_t brickCells = 0;    // below this its brick colour counts, above its plate colour
  std::array<std::int32_t, 2> colour{};  // the 1 x 1 model's brick and plate colours
  ColumnCourses courses;          // the shared ones, and its own from where they fail
  // Hollow models: a rib's column lays a roof brick at `roof`; any other
  // column is empty from the first course up to its `roof` (0: solid).
  bool rib = false;
  std::int32_t roof = 0;
  std::int32_t roofRows = 0;  // a rib's: the rows its roof brick covers
};

// The height of the part that starts at plate unit z of the column, 0 if none.
std::int32_t PartAt(const Column& c, std::int32_t z) {
  if (!c.rib && z >= kFirstCourse && z < c.roof) return 0;
  return c.courses.PartAt(z);
}

std::size_t OneByOne(std::int32_t height) {
  return height == kBrickPlates ? kBrick1x1 : kPlate1x1;
}

// The colour the visible cells of the part [z, z + height) of the column demand.
std::int32_t DemandedColour(const Column& c, std::int32_t z, std::int32_t height) {
  std::int32_t result = kHidden;
  for (std::int32_t y = std::max(z, c.firstVisible); y < z + height; ++y) {
    const std::int32_t code = c.colour[y < c.brickCells ? 0 : 1];
    if (result == kHidden)
      result = code;
    else if (result != code)
      return kConflict;
  }
  return result;
}

// The heights where a column's parts or the colours they must show change.
std::array<std::int32_t, 7> Changes(const Column& c, const ColumnCourses& courses) {
  return {c.firstVisible, c.brickCells, courses.sharedBricksEnd, courses.ownFrom, courses.ownBricks, c.roof, c.top};
}

// The first part of these courses in the column that cannot keep the colours
// of its visible cells as a 1 x 1 part (the fallback of the tiling); the top
// when every part can.
std::int32_t FirstMisfit(const Column& c, const ColumnCourses& courses, const PlanColours& colours) {
  std::int32_t z = c.firstVisible;
  while (z > 0 && courses.PartAt(z) == 0) --z;
  for (std::int32_t height; z < c.top; z += height) {
    height = courses.PartAt(z);
    const std::int32_t code = DemandedColour(c, z, height);
    if (code == kConflict) return z;
    if (code != kHidden && !colours.MadeIn(OneByOne(height), code)) return z;
    // Up to the column's next change its bricks repeat every three plate
    // units and demand the same: the last of them stands for the rest, so a
    // tall column takes no longer than a short one.
    if (height != kBrickPlates) continue;
    std::int32_t change = c.top;
    for (const std::int32_t at : Changes(c, courses))
      if (at > z) change = std::min(change, at);
    z += std::max(0, (change - z) / kBrickPlates - 1) * kBrickPlates;
  }
  return c.top;
}

// The column's courses: the shared ones, and its own from the first shared
// part that cannot keep its colours; own from the ground where the own parts
// above that part could not keep them either (as the 1 x 1 model's parts
// always can).
ColumnCourses CoursesOf(const Column& c, const PlanColours& colours) {
  const std::int32_t misfit = FirstMisfit(c, ColumnCourses(c.top, c.top), colours);
  if (misfit == c.top) return ColumnCourses(c.top, c.top);
  const ColumnCourses own(c.top, misfit);
  return FirstMisfit(c, own, colours) == c.top ? own : ColumnCourses(c.top, 0);
}

struct Cell {
  std::int32_t height = 0;  // of the part that starts here in this layer, 0 if none
  std::int32_t colour = kHidden;
  bool own = false;
  bool covered = false;
  // The layer below has a joint between this cell and the next one to the
  // right (down), both of them in this layer.
  bool jointRight = false, jointDown = false;
  std::uint32_t piece = 0;  // the piece the part beneath belongs to
};

// One layer being planned: its cells (by column index), the columns where a
// part starts, and the parts placed so far.
struct Layer {
  std::int32_t z = 0;
  bool onePiece = false;      // everything below holds together
  bool thinFarFirst = false;  // the ground's thin stretches from their far end
  std::array<Cell, kMaxColumns> cells{};
  std::array<std::int32_t, kMaxColumns> active{};
  std::int32_t activeCount = 0;
  std::array<PlacedPart, kMaxColumns> parts{};
  std::int32_t partCount = 0;
};

// The part a column's topmost placed cell belongs to.
struct Beneath {
  std::uint64_t part = 0;
  std::int32_t r = 0, s = 0, rows = 0, columns = 0;
};

class Planner {
 public:
  Planner(std::int32_t n, std::int32_t first, std::uint32_t passes, ColourRange range)
      : n_(n), first_(first), passes_(passes), bricks_(kBrickPlates), plates_(kPlatePlates),
        colours_(range) {}

  void SetColumn(std::int32_t a, std::int32_t b, const PlanColumn& column) {
    Column& c = columns_[Index(a, b)];
    c.top = column.top;
    c.brickCells = OwnBricksEnd(c.top);
    c.courses = ColumnCourses(c.top, c.top);
    c.colour = {column.brickColour, column.plateColour};
    maxTop_ = std::max(maxTop_, c.top);
  }

  PlanCounts Run(PlanSink& sink, SaveProgress* progress) {
    FinishColumns();
    for (std::int32_t z = 0; z < maxTop_; ++z) {
      PrepareLayer(layers_[current_], z);
      if (layers_[current_].activeCount > 0) {
        if (z == 0)
          TileGround();
        else
          RunPasses(layers_[current_], kTilingPasses);
        Layer& layer = layers_[current_];
        SortLayer(layer);
        Check(layer, true);
        Emit(layer, sink);
      }
      if (z > 0 && layers_[current_].onePiece && onePieceFrom_ < 0) onePieceFrom_ = z;
      if (sink.TakesRepeats()) z = SkipRepeats(z, sink);
      if (progress) progress->Step(z + 1, maxTop_);
    }
    return {partCount_, pieces_.Pieces(), emittedLayers_};
  }

 private:
  using PassFunction = void (Planner::*)(Layer&);
  struct Pass {
    std::uint32_t bit;  // a PlanPass, 0 for one that always runs
    const char* name;
    PassFunction run;
  };

  template <std::size_t N>
  void RunPasses(Layer& layer, const std::array<Pass, N>& passes) {
    for (const Pass& pass : passes) {
      if (pass.bit != 0 && (passes_ & pass.bit) == 0) continue;
      (this->*pass.run)(layer);
      Check(layer, false, pass.name);
    }
  }

  std::int32_t Index(std::int32_t a, std::int32_t b) const { return a * n_ + b; }

  // Between the heights where something changes in a column (its first
  // visible cell, the end of its bricks or of its shared courses, where its
  // own parts start, its top), every column repeats its parts and the colours
  // they must show every three plate units; once the model is one piece, a
  // layer then depends only on the layers below (the bond on the one below
  // and the course's parity, a tower's tie on its run of 1 x 1 parts). So
  // when the last two periods (kPeriod) came out the same, every period up
  // to the next such height will: a counting sink takes them at once, and
  // the plan goes on above them. Returns the last layer now done.
  std::int32_t SkipRepeats(std::int32_t z, PlanSink& sink) {
    const Layer& layer = layers_[current_];
    std::vector<PlacedPart>& record = recent_[static_cast<std::size_t>(z % (2 * kPeriod))];
    record.assign(layer.parts.begin(), layer.parts.begin() + (layer.activeCount > 0 ? layer.partCount : 0));
    // Periods end where a brick course's two upper layers end. The bond's
    // own period is tried first: it needs the least room.
    if (z % kBrickPlates != 0 || onePieceFrom_ < 0) return z;
    for (const std::int32_t length : {kBondPeriod, kPeriod}) {
      const std::int32_t first = z - (2 * length - 1);
      if (first < std::max(1, onePieceFrom_)) return z;
      const auto recent = [&](std::int32_t at) -> const std::vector<PlacedPart>& {
        return recent_[static_cast<std::size_t>(at % (2 * kPeriod))];
      };
      bool same = true;
      std::uint64_t parts = 0, layers = 0;
      for (std::int32_t d = 0; d < length && same; ++d) {
        const auto &now = recent(z - d), &before = recent(z - d - length);
        same = std::equal(now.begin(), now.end(), before.begin(), before.end(), SameButHeight);
        parts += now.size();
        layers += now.empty() ? 0 : 1;
      }
      if (!same) continue;
      std::int32_t horizon = maxTop_;
      for (std::int32_t k = 0; k < liveCount_; ++k) {
        const Column& c = columns_[live_[k]];
        for (const std::int32_t change : Changes(c, c.courses))
          if (change > first) horizon = std::min(horizon, change);
      }
      const std::int32_t periods = (horizon - kBrickPlates - z) / length;
      if (periods < 1) return z;
      std::array<std::vector<PlacedPart>, kPeriod> period;
      for (std::int32_t d = 0; d < length; ++d) period[static_cast<std::size_t>(d)] = recent(z - length + 1 + d);
      const auto times = static_cast<std::uint64_t>(periods);
      sink.Repeat(std::span(period).first(static_cast<std::size_t>(length)), times);
      partCount_ += parts * times;
      emittedLayers_ += layers * times;
      return z + periods * length;
    }
    return z;
  }

  // Once all columns are set: which cells of each show, which columns keep
  // their own courses, and the order of the ground's thin cells.
  void FinishColumns() {
    for (std::int32_t a = 0; a < n_; ++a)
      for (std::int32_t b = 0; b < n_; ++b) {
        Column& c = columns_[Index(a, b)];
        if (c.top == 0) continue;
        std::int32_t open = c.top - 1;
        const auto side = [&](std::int32_t na, std::int32_t nb) {
          const bool outside = na < 0 || nb < 0 || na >= n_ || nb >= n_;
          open = std::min(open, outside ? 0 : columns_[Index(na, nb)].top);
        };
        side(a - 1, b), side(a + 1, b), side(a, b - 1), side(a, b + 1);
        c.firstVisible = open;
        c.courses = CoursesOf(c, colours_);
        live_[liveCount_++] = Index(a, b);
      }
    if (passes_ & kHollowPlan) FindRoofs();
    OrderThinCells();
  }

  // Where a hollow model leaves its inside empty (HollowCells.h). Its roof
  // bricks are hidden: they take the interior colour, which every roof brick
  // must be made in.
  void FindRoofs() {
    for (std::int32_t rows = 2; rows <= kRoofSpan; ++rows)
      for (const std::int32_t columns : {1, 2})
        if (const auto kind = FindPartKind(columns, rows, kBrickPlates))
          if (PartColour(*kind, kHidden) == kConflict) return;
    // A column that leaves the shared courses at or below its first visible
    // unit has no shared brick course for a roof under it: it stays solid.
    for (std::int32_t i = 0; i < n_ * n_; ++i) {
      const Column& c = columns_[i];
      hollow_[i] = {c.top, c.firstVisible, c.courses.ownFrom < c.firstVisible};
    }
    HollowRoofs(std::span(hollow_).first(static_cast<std::size_t>(n_ * n_)), n_, roofs_, roofRows_);
    for (std::int32_t i = 0; i < n_ * n_; ++i) {
      columns_[i].rib = IsRibRow(i / n_);
      columns_[i].roof = roofs_[i];
      columns_[i].roofRows = roofRows_[i];
    }
  }

  // Which thin cells take their plates first decides how many of them can
  // reach a taller column; neither order wins everywhere, so the ground is
  // tiled both ways and keeps the one with fewer loose plates (nearest first
  // on a tie).
  void TileGround() {
    Layer& near = layers_[current_];
    Layer& far = layers_[1 - current_];
    far = near;
    near.thinFarFirst = false;
    far.thinFarFirst = true;
    RunPasses(near, kTilingPasses);
    RunPasses(far, kTilingPasses);
    if (LooseOnGround(far) < LooseOnGround(near)) current_ = 1 - current_;
    RunPasses(layers_[current_], kGroundPasses);
  }

  // Hands the layer on and makes it the layer below for the next one.
  void Emit(Layer& layer, PlanSink& sink) {
    sink.BeginLayer(layer.z);
    for (std::int32_t k = 0; k < layer.partCount; ++k) sink.Put(layer.parts[k]);
    sink.EndLayer(layer.z);
    ++emittedLayers_;
    partCount_ += static_cast<std::uint64_t>(layer.partCount);
    // Above the ground no part starts a piece, so once the model is one
    // piece it stays one and needs no more tracking.
    if (pieces_.Pieces() != 1) {
      pieces_.BeginLayer(layer.z);
      for (std::int32_t k = 0; k < layer.partCount; ++k) pieces_.Put(layer.parts[k]);
      pieces_.EndLayer(layer.z);
    }
    for (std::int32_t k = 0; k < layer.partCount; ++k) {
      const PlacedPart& p = layer.parts[k];
      ++nextId_;
      const std::int32_t a = p.r - first_, b = p.s - first_;
      const bool single = p.rows * p.columns == 1;
      for (std::int32_t x = a; x < a + p.rows; ++x)
        for (std::int32_t y = b; y < b + p.columns; ++y) {
          const std::int32_t i = Index(x, y);
          beneath_[i] = {nextId_, a, b, p.rows, p.columns};
          // Capped: past the limit every run is as bad, and the layers still repeat.
          run_[i] = single ? std::min(run_[i] + kPartKinds[p.kind].height, kRunCap) : 0;
        }
    }
    for (std::int32_t k = 0; k < layer.activeCount; ++k) {
      Cell& cell = layer.cells[layer.active[k]];
      cell.height = 0;
      cell.jointRight = cell.jointDown = false;
    }
  }

  // A layer's parts go out in rows, then columns of their first cell.
  static void SortLayer(Layer& layer) {
    const auto before = [](const PlacedPart& x, const PlacedPart& y) {
      return x.r != y.r ? x.r < y.r : x.s < y.s;
    };
    const auto end = layer.parts.begin() + layer.partCount;
    if (!std::is_sorted(layer.parts.begin(), end, before)) std::sort(layer.parts.begin(), end, before);
  }

  // Pass 0a, hollow models only: at its roof's height, each rib column not
  // yet covered lays the roof brick of its group, 2 wide where the next
  // column's group has its roof at the same height.
  void LayRoofs(Layer& layer) {
    if (layer.z == 0) return;
    for (std::int32_t k = 0; k < layer.activeCount; ++k) {
      const std::int32_t i = layer.active[k];
      const Column& c = columns_[i];
      if (!c.rib || c.roofRows == 0 || c.roof != layer.z || layer.cells[i].covered) continue;
      const std::int32_t a = i / n_, b = i % n_;
      const std::int32_t rows = c.roofRows;
      const bool pair = b + 1 < n_ && columns_[i + 1].rib && columns_[i + 1].roof == layer.z &&
                        columns_[i + 1].roofRows == rows && !layer.cells[i + 1].covered &&
                        FindPartKind(2, rows, kBrickPlates);
      Choice roof;
      for (const std::int32_t columns : {pair ? 2 : 1, 1}) {
        const Shape shape{*FindPartKind(columns, rows, kBrickPlates), rows, columns};
        const std::int32_t colour = FitColour(layer, a, b, shape, kBrickPlates);
        if (colour != kConflict) {
          roof = {a, b, shape, colour, 0};
          break;
        }
      }
      // The group's cells are hidden bricks of one course start: a roof always fits.
      if (roof.colour == kConflict) throw std::logic_error("build planner: a roof that does not fit");
      Commit(layer, roof);
    }
  }

  struct Choice {
    std::int32_t a = 0, b = 0;
    Shape shape{};
    std::int32_t colour = kConflict;
    std::int32_t value = INT32_MIN;
  };

  // Pass 0b, above the ground. A part over more cells than the column's own
  // is tried one part early, while a 1 x 1 there would still leave room; the
  // recolouring tie only where this is the last chance (a 1 x 1 would pass
  // the limit, or the next part could not span a neighbour), so that it
  // comes as seldom as the limit allows, or where two towers have one
  // neighbour between them. The most urgent go first, before another tower
  // takes the neighbour they need (a 1 x 1 would pass the limit, then the
  // next part could span no neighbour), then early tries; within each,
  // those with the fewest neighbours to tie to.
  void TieTowers(Layer& layer) {
    if (layer.z == 0) return;
    // The towers, listed first: few cells of a layer are.
    std::int32_t count = 0;
    for (std::int32_t k = 0; k < layer.activeCount; ++k) {
      const std::int32_t i = layer.active[k];
      const Cell& cell = layer.cells[i];
      if (cell.own) continue;
      const Column& c = columns_[i];
      const std::int32_t next = layer.z + cell.height;
      // Own parts right above are 1 x 1 parts to the top.
      const std::int32_t forced = next < c.top && c.courses.Own(next) ? c.top - next : 0;
      const std::int32_t after = run_[i] + cell.height + forced;
      const bool tall = after + (forced > 0 ? 0 : PartAt(c, next)) > kMaxOneByOneRun;
      if (!tall && !Doomed(i, next, after)) continue;
      doomed_[i] = !tall;
      next_[i] = next;
      const std::uint8_t urgency = after > kMaxOneByOneRun ? kPastLimit
                                   : Untieable(i, next)     ? kUntieableNext
                                                            : kTower;
      towers_[count++] = i;
      tower_[i] = urgency;
    }
    for (const std::uint8_t round : {kPastLimit, kUntieableNext, kTower})
      for (std::int32_t choices = 1; choices <= 4; ++choices)
        for (std::int32_t k = 0; k < count; ++k) {
          const std::int32_t i = towers_[k];
          const bool lastChance = round != kTower;
          const Cell& cell = layer.cells[i];
          // A last chance is taken with at most `choices` open neighbours:
          // another tower may have taken one since a round with more, and
          // the cell would be passed over.
          const std::int32_t open = OpenNeighbours(layer, i);
          if (tower_[i] != round || cell.covered || (lastChance ? open > choices : open != choices)) continue;
          TieTower(layer, i, lastChance);
        }
    for (std::int32_t k = 0; k < count; ++k) {
      tower_[towers_[k]] = kNoTower;
      doomed_[towers_[k]] = false;
    }
  }

  // Ties the tower at i: with the best part around it, else, at its last
  // chance, a layer before a last chance with one neighbour at most
  // (Doomed), or where another tower wants its one neighbour too, now or at
  // their next parts, with a part that recolours (a 1 x 3 to a tower beyond
  // the neighbour, else a 1 x 2). Where it can, the tie keeps off the cells
  // other towers at their last chance could tie to; else off those that are
  // another tower's only neighbour; else off none. A larger part around a
  // tower, or the first tower to come, would otherwise take what a later
  // one needs. Where nothing fits at its last chance, TieByShortening.
  void TieTower(Layer& layer, std::int32_t i, bool lastChance) {
    const bool mayRecolour = lastChance || doomed_[i] || Contended(layer, i) || ContendedNext(i);
    for (const Keep keep : {Keep::kWanted, Keep::kOnly, Keep::kNone}) {
      std::int32_t held = 0;
      Choice best;
      bool recolour = false;
      for (bool more = true; more;) {
        best = BestAround(layer, i, false);
        recolour = best.colour == kConflict && mayRecolour;
        if (recolour) best = TwoTowersTie(layer, i);
        if (recolour && best.colour == kConflict) best = RecolouredTie(layer, i);
        more = false;
        for (std::int32_t x = best.a; x < best.a + best.shape.rows && best.colour != kConflict; ++x)
          for (std::int32_t y = best.b; y < best.b + best.shape.columns; ++y) {
            const std::int32_t j = Index(x, y);
            if (!Needed(layer, i, j, best, keep)) continue;
            layer.cells[j].covered = true;
            reserved_[held++] = j;
            more = true;
          }
      }
      for (std::int32_t k = 0; k < held; ++k) layer.cells[reserved_[k]].covered = false;
      if (best.colour == kConflict) continue;
      if (recolour) Recolour(layer, best, false);
      Commit(layer, best);
      return;
    }
    if (lastChance) TieByShortening(layer, i);
  }

  // The last resort of a tower at its last chance whose neighbours other
  // towers' ties took first: a tie that took neighbour j gives it up (keeps
  // the largest part it can on one side of j, or goes), the tower ties with
  // the best part around it, else a recolouring 1 x 2, and every other
  // tower at its last chance the tie gave up ties again the same way. Where
  // one of them cannot, all is put back as it was.
  void TieByShortening(Layer& layer, std::int32_t i) {
    for (const std::int32_t j : Beside(i)) {
      if (j < 0 || layer.cells[j].height != layer.cells[i].height || layer.cells[j].own || !layer.cells[j].covered)
        continue;
      const std::int32_t q = PartOver(layer, j);
      if (q < 0) continue;
      const PlacedPart before = layer.parts[q];
      const PlacedPart kept = LargestBeside(before, j);
      const std::int32_t mark = layer.partCount;
      undoCount_ = 0;
      Release(layer, before, kept, false);
      bool tied = TieNow(layer, i);
      for (std::int32_t a = before.r; a < before.r + before.rows && tied; ++a)
        for (std::int32_t b = before.s; b < before.s + before.columns && tied; ++b) {
          const std::int32_t k = Index(a - first_, b - first_);
          if (tower_[k] >= kUntieableNext && !layer.cells[k].covered) tied = TieNow(layer, k);
        }
      if (!tied) {
        for (std::int32_t u = undoCount_ - 1; u >= 0; --u) layer.cells[undo_[u].first].colour = undo_[u].second;
        for (std::int32_t n = mark; n < layer.partCount; ++n) Cover(layer, layer.parts[n], false);
        layer.partCount = mark;
        Release(layer, before, kept, true);
        continue;
      }
      if (kept.rows == 0)
        layer.parts[q] = layer.parts[--layer.partCount];
      else
        layer.parts[q] = kept;
      return;
    }
  }

  // Ties the tower at i with the best part around it, else a recolouring
  // 1 x 2, noting the colours that changes in the undo log; false if neither fits.
  bool TieNow(Layer& layer, std::int32_t i) {
    Choice tie = BestAround(layer, i, false);
    const bool recolour = tie.colour == kConflict;
    if (recolour) tie = RecolouredTie(layer, i);
    if (tie.colour == kConflict) return false;
    if (recolour) Recolour(layer, tie, true);
    Commit(layer, tie);
    return true;
  }

  // A recolouring tie's cells take its colour; `logged`, their colours
  // before go in the undo log.
  void Recolour(Layer& layer, const Choice& tie, bool logged) {
    for (std::int32_t x = 0; x < tie.shape.rows; ++x)
      for (std::int32_t y = 0; y < tie.shape.columns; ++y) {
        const std::int32_t k = Index(tie.a + x, tie.b + y);
        if (logged) undo_[undoCount_++] = {k, layer.cells[k].colour};
        layer.cells[k].colour = tie.colour;
      }
  }

  void Cover(Layer& layer, const PlacedPart& part, bool covered) const {
    for (std::int32_t a = part.r; a < part.r + part.rows; ++a)
      for (std::int32_t b = part.s; b < part.s + part.columns; ++b)
        layer.cells[Index(a - first_, b - first_)].covered = covered;
  }

  static bool Holds(const PlacedPart& part, std::int32_t r, std::int32_t s) {
    return r >= part.r && r < part.r + part.rows && s >= part.s && s < part.s + part.columns;
  }

  // The layer's part over cell i, -1 if none (or a roof, which must stay).
  std::int32_t PartOver(const Layer& layer, std::int32_t i) const {
    const std::int32_t a = i / n_ + first_, b = i % n_ + first_;
    for (std::int32_t q = 0; q < layer.partCount; ++q) {
      if (Holds(layer.parts[q], a, b)) return columns_[i].roofRows > 0 && columns_[i].roof == layer.z ? -1 : q;
    }
    return -1;
  }

  // The largest part within p on one side of cell j's row or column, made
  // in p's colour; rows 0 where there is none.
  PlacedPart LargestBeside(const PlacedPart& p, std::int32_t j) const {
    const std::int32_t x = j / n_ + first_ - p.r, y = j % n_ + first_ - p.s;
    const std::int32_t height = kPartKinds[p.kind].height;
    PlacedPart best{p.kind, p.r, p.s, 0, 0, p.z, p.colour};
    const auto consider = [&](std::int32_t r, std::int32_t s, std::int32_t rows, std::int32_t columns) {
      const std::optional<std::size_t> kind = FindPartKind(rows, columns, height);
      if (rows * columns < 2 || !kind || !colours_.MadeIn(*kind, p.colour) ||
          rows * columns <= best.rows * best.columns)
        return;
      best = {*kind, r, s, rows, columns, p.z, p.colour};
    };
    // Every stretch of rows (columns) on either side of j's.
    for (std::int32_t lo = 0; lo < p.rows; ++lo)
      for (std::int32_t hi = lo + 1; hi <= p.rows; ++hi)
        if (hi <= x || lo > x) consider(p.r + lo, p.s, hi - lo, p.columns);
    for (std::int32_t lo = 0; lo < p.columns; ++lo)
      for (std::int32_t hi = lo + 1; hi <= p.columns; ++hi)
        if (hi <= y || lo > y) consider(p.r, p.s + lo, p.rows, hi - lo);
    return best;
  }

  // Opens the cells of `before` outside `kept` again, with the colours they
  // show, keeping what they held in released_; or, `undo`, puts that back.
  void Release(Layer& layer, const PlacedPart& before, const PlacedPart& kept, bool undo) {
    std::int32_t n = 0;
    for (std::int32_t a = before.r; a < before.r + before.rows; ++a)
      for (std::int32_t b = before.s; b < before.s + before.columns; ++b) {
        if (Holds(kept, a, b)) continue;
        const std::int32_t k = Index(a - first_, b - first_);
        Cell& cell = layer.cells[k];
        if (!undo) released_[n] = cell.colour;
        cell.covered = undo;
        cell.colour = undo ? released_[n] : DemandedColour(columns_[k], layer.z, cell.height);
        ++n;
      }
  }

  // Which cells a tower's tie keeps off for the other towers of the layer.
  enum class Keep { kWanted, kOnly, kNone };

  // Whether cell j (not the tower's own), under the part `over` that would
  // tie the tower at i, is kept off for another tower the part leaves
  // untied: one at its last chance that could tie to j, or any whose only
  // open neighbour j is.
  bool Needed(const Layer& layer, std::int32_t i, std::int32_t j, const Choice& over, Keep keep) const {
    if (j == i || keep == Keep::kNone) return false;
    for (const std::int32_t t : Beside(j)) {
      if (t < 0 || t == i || tower_[t] == kNoTower || layer.cells[t].covered || Inside(over, t)) continue;
      if (keep == Keep::kWanted ? tower_[t] != kTower && Open(layer, t, j) : SoleOpenNeighbour(layer, t) == j)
        return true;
    }
    return false;
  }

  bool Inside(const Choice& part, std::int32_t i) const {
    const std::int32_t a = i / n_, b = i % n_;
    return a >= part.a && a < part.a + part.shape.rows && b >= part.b && b < part.b + part.shape.columns;
  }

  // Whether the tower at i has one open neighbour, and that is the only one
  // of another tower too: at their last chance only one of them could take
  // it, so the one whose column ends lower (the first to come where they end
  // alike) ties early, with a colour change if need be, and leaves the
  // neighbour to the taller one later.
  bool Contended(const Layer& layer, std::int32_t i) const {
    const std::int32_t j = SoleOpenNeighbour(layer, i);
    if (j < 0) return false;
    for (const std::int32_t t : Beside(j))
      if (t >= 0 && t != i && tower_[t] != kNoTower && !layer.cells[t].covered && SoleOpenNeighbour(layer, t) == j &&
          columns_[i].top <= columns_[t].top)
        return true;
    return false;
  }

  // Whether the tower at i could span one neighbour only at its next part,
  // and another tower of the layer, ending as high or higher, that one only
  // too: at their last chance there only one of them could take it, so the
  // lower ties a layer early, with a colour change if need be.
  bool ContendedNext(std::int32_t i) const {
    const std::int32_t z = next_[i];
    if (Spannable(i, z, 1).second != 1) return false;
    const std::int32_t height = PartAt(columns_[i], z);
    for (const std::int32_t j : Beside(i)) {
      if (j < 0 || PartAt(columns_[j], z) != height || columns_[j].courses.Own(z)) continue;
      for (const std::int32_t t : Beside(j))
        if (t >= 0 && t != i && tower_[t] != kNoTower && next_[t] == z && Spannable(t, z, 1).second == 1 &&
            columns_[i].top <= columns_[t].top)
          return true;
    }
    return false;
  }

  // The columns beside column i, -1 past the grid's edge.
  std::array<std::int32_t, 4> Beside(std::int32_t i) const {
    const std::int32_t a = i / n_, b = i % n_;
    return {a > 0 ? i - n_ : -1, a + 1 < n_ ? i + n_ : -1, b > 0 ? i - 1 : -1, b + 1 < n_ ? i + 1 : -1};
  }

  // The one neighbour a part over the cell could span in the layer; -1 if
  // none or several.
  std::int32_t SoleOpenNeighbour(const Layer& layer, std::int32_t i) const {
    std::int32_t sole = -1;
    for (const std::int32_t j : Beside(i)) {
      if (j < 0 || !Open(layer, i, j)) continue;
      if (sole >= 0) return -1;
      sole = j;
    }
    return sole;
  }

  // Whether a part over cell i could span its neighbour j in the layer.
  static bool Open(const Layer& layer, std::int32_t i, std::int32_t j) {
    const Cell& other = layer.cells[j];
    return other.height == layer.cells[i].height && !other.own && !other.covered;
  }

  // The neighbours a part over the cell could span in the layer.
  std::int32_t OpenNeighbours(const Layer& layer, std::int32_t i) const {
    std::int32_t count = 0;
    for (const std::int32_t j : Beside(i))
      if (j >= 0 && Open(layer, i, j)) ++count;
    return count;
  }

  // Whether the column, `run` units of 1 x 1 parts high below z, will have
  // one layer only to tie in, and there one neighbour at most: its part at z
  // keeps within the limit and could span one neighbour or none, but the
  // part after it would pass the limit and could span none. It then ties
  // from the layer before, recolouring if it must: in its one layer other
  // towers may want that neighbour too.
  bool Doomed(std::int32_t i, std::int32_t z, std::int32_t run) const {
    const Column& c = columns_[i];
    const std::int32_t height = PartAt(c, z);
    if (height == 0 || c.courses.Own(z)) return false;
    // Cheapest first: this runs for every column of every layer, and most
    // columns' next parts could span a neighbour.
    const std::int32_t then = z + height;
    return run + height + PartAt(c, then) > kMaxOneByOneRun && Untieable(i, then) && Spannable(i, z, 1).second <= 1;
  }

  // Whether the part starting at z in the column stands beside a neighbour
  // but could span none (none has a part of its height starting there on
  // shared courses).
  bool Untieable(std::int32_t i, std::int32_t z) const {
    const auto [beside, spans] = Spannable(i, z, 0);
    return beside && spans == 0;
  }

  // Whether a neighbour stands beside the part starting at z in the column,
  // and how many it could span (those with a part of its height starting
  // there on shared courses), counted up to one more than `most`: past that
  // the answer is known and the rest are not looked at.
  std::pair<bool, std::int32_t> Spannable(std::int32_t i, std::int32_t z, std::int32_t most) const {
    const Column& c = columns_[i];
    const std::int32_t height = PartAt(c, z);
    const bool shared = height != 0 && !c.courses.Own(z);
    bool beside = false;
    std::int32_t spans = 0;
    for (const std::int32_t j : Beside(i)) {
      if (j < 0) continue;
      const Column& other = columns_[j];
      beside = beside || other.top > z;
      if (shared && PartAt(other, z) == height && !other.courses.Own(z) && ++spans > most) break;
    }
    return {beside, spans};
  }

  // A 1 x 2 over the cell and a neighbour in the colour of one of them, the
  // other's visible cells taking it, where the two look closest; else in a
  // colour close to both. A plate's colour that no 1 x 2 plate is made in
  // stays on its 1 x 1 plate, as the 1 x 1 model shows it.
  Choice RecolouredTie(const Layer& layer, std::int32_t i) const {
    const Cell& cell = layer.cells[i];
    const std::int32_t a = i / n_, b = i % n_;
    const std::size_t kind = *FindPartKind(1, 2, cell.height);
    Choice best;
    double nearest = 0;
    bool bothChange = false;
    for (const auto& [na, nb] : {std::pair{a - 1, b}, std::pair{a + 1, b}, std::pair{a, b - 1},
                                 std::pair{a, b + 1}}) {
      if (na < 0 || nb < 0 || na >= n_ || nb >= n_) continue;
      const Cell& other = layer.cells[Index(na, nb)];
      if (other.height != cell.height || other.own || other.covered) continue;
      const std::int32_t p = cell.colour, q = other.colour;
      if (p == kHidden || q == kHidden) continue;
      if (cell.height == kPlatePlates && (!colours_.MadeIn(kind, p) || !colours_.MadeIn(kind, q))) continue;
      const Shape shape{kind, 1 + (na != a), 1 + (nb != b)};
      const std::int32_t firstA = std::min(a, na), firstB = std::min(b, nb);  // not captured: bindings
      const auto consider = [&](std::int32_t colour, double distance, bool both) {
        if (colour < 0 || (best.colour != kConflict && std::pair{distance, both} >= std::pair{nearest, bothChange}))
          return;
        best = {firstA, firstB, shape, colour, 0};
        nearest = distance;
        bothChange = both;
      };
      const double apart = LDrawDeltaE(p, q);
      if (PlanColours::CloseEnough(p, q)) {
        consider(PartColour(kind, q) == kConflict ? -1 : q, apart, false);
        consider(PartColour(kind, p) == kConflict ? -1 : p, apart, false);
      }
      const std::int32_t between = colours_.Between(kind, p, q);
      if (between >= 0) consider(between, std::max(LDrawDeltaE(p, between), LDrawDeltaE(q, between)), true);
    }
    return best;
  }

  // A 1 x 3 from the tower at i over a neighbour to another tower beyond it,
  // in the colour of one of the three that the others' visible cells look
  // close to, least far first: one part ties both where the two would want
  // the neighbour between them. Plate colours as for RecolouredTie.
  Choice TwoTowersTie(const Layer& layer, std::int32_t i) const {
    const std::int32_t height = layer.cells[i].height;
    const std::optional<std::size_t> kind = FindPartKind(1, 3, height);
    Choice best;
    if (!kind) return best;
    double nearest = 0;
    const std::int32_t a = i / n_, b = i % n_;
    for (const auto& [da, db] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) {
      const std::int32_t ka = a + 2 * da, kb = b + 2 * db;
      if (ka < 0 || kb < 0 || ka >= n_ || kb >= n_) continue;
      const std::int32_t j = Index(a + da, b + db), k = Index(ka, kb);
      if (tower_[k] < kUntieableNext || !Open(layer, i, j) || !Open(layer, i, k)) continue;
      const std::array<std::int32_t, 3> shown{layer.cells[i].colour, layer.cells[j].colour, layer.cells[k].colour};
      if (height == kPlatePlates &&
          std::any_of(shown.begin(), shown.end(), [&](std::int32_t c) { return c != kHidden && !colours_.MadeIn(*kind, c); }))
        continue;
      for (const std::int32_t colour : shown) {
        if (colour == kHidden || PartColour(*kind, colour) == kConflict) continue;
        double distance = 0;
        bool close = true;
        for (const std::int32_t c : shown) {
          if (c == kHidden) continue;
          close = close && PlanColours::CloseEnough(c, colour);
          distance = std::max(distance, LDrawDeltaE(c, colour));
        }
        if (!close || (best.colour != kConflict && distance >= nearest)) continue;
        best = {std::min(a, ka), std::min(b, kb), Shape{*kind, 1 + 2 * (da != 0), 1 + 2 * (db != 0)}, colour, 0};
        nearest = distance;
      }
    }
    return best;
  }

  // Pass 1, ground only.
  void AnchorThinStretches(Layer& layer) {
    if (layer.z != 0) return;
    for (std::int32_t k = 0; k < thinCount_; ++k) {
      const std::int32_t i = thinOrder_[layer.thinFarFirst ? thinCount_ - 1 - k : k];
      if (!layer.cells[i].covered && !layer.cells[i].own) AnchorPlate(layer, i);
    }
  }

  // Pass 2.
  void PlaceOneWayOut(Layer& layer) {
    for (std::int32_t k = 0; k < layer.activeCount; ++k)
      if (Lonely(layer, layer.active[k]) == 1) PlaceAround(layer, layer.active[k], false);
  }

  // Pass 3.
  void TieLastChanceSeams(Layer& layer) {
    if (layer.z == 0 || layer.onePiece) return;
    for (std::int32_t k = 0; k < layer.activeCount; ++k) {
      const std::int32_t i = layer.active[k];
      if (i % n_ + 1 < n_ && LastChance(layer, i, i + 1)) PlaceAcross(layer, i, i + 1);
      if (i + n_ < n_ * n_ && LastChance(layer, i, i + n_)) PlaceAcross(layer, i, i + n_);
    }
  }

  // Pass 4.
  void PlaceLonelyAndSeams(Layer& layer) {
    const bool fromEnd = CourseNumber(layer.z) % 2 == 1;
    for (std::int32_t k = 0; k < layer.activeCount; ++k) {
      const std::int32_t i = layer.active[fromEnd ? layer.activeCount - 1 - k : k];
      if (Lonely(layer, i) > 0)
        PlaceAround(layer, i, false);
      else if (Seam(layer, i))
        PlaceAround(layer, i, true);
    }
  }

  // Pass 5.
  void PlaceInRowOrder(Layer& layer) {
    for (std::int32_t k = 0; k < layer.activeCount; ++k)
      if (!layer.cells[layer.active[k]].covered) Place(layer, layer.active[k]);
  }

  // Pass 6, ground only. Greedy tiling leaves more loose plates than need be
  // where the shore is ragged; windows of the ground, at every position, are
  // tiled anew, exactly as far as a fixed search allows.
  void RetileGroundWindows(Layer& layer) {
    const std::int32_t side = std::min(WindowTiling::kSide, n_);
    for (std::int32_t a0 = 0; a0 + side <= n_; ++a0)
      for (std::int32_t b0 = 0; b0 + side <= n_; ++b0) RetileWindow(layer, a0, b0, side);
  }

  // Steps of the exact search per window: enough for the ragged shores seen,
  // and a bound on the time whatever a window holds.
  static constexpr std::int64_t kWindowSteps = 20000;

  void RetileWindow(Layer& layer, std::int32_t a0, std::int32_t b0, std::int32_t side) {
    const auto bit = [&](std::int32_t a, std::int32_t b) {
      return std::uint64_t{1} << ((a - a0) * WindowTiling::kSide + (b - b0));
    };
    const auto mask = [&](std::int32_t a, std::int32_t b, std::int32_t rows, std::int32_t columns) {
      std::uint64_t m = 0;
      for (std::int32_t x = a; x < a + rows; ++x)
        for (std::int32_t y = b; y < b + columns; ++y) m |= bit(x, y);
      return m;
    };
    // The plates wholly inside the window.
    std::uint64_t cells = 0;
    std::int32_t loose = 0, count = 0;
    for (std::int32_t k = 0; k < layer.partCount; ++k) {
      const PlacedPart& p = layer.parts[k];
      const std::int32_t a = p.r - first_, b = p.s - first_;
      inWindow_[k] = kPartKinds[p.kind].height == kPlatePlates && a >= a0 && b >= b0 &&
                     a + p.rows <= a0 + side && b + p.columns <= b0 + side;
      if (!inWindow_[k]) continue;
      cells |= mask(a, b, p.rows, p.columns);
      ++count;
      if (Loose(p)) ++loose;
    }
    if (loose == 0) return;
    const auto cover = [&](bool covered) {
      for (std::int32_t a = a0; a < a0 + side; ++a)
        for (std::int32_t b = b0; b < b0 + side; ++b)
          if (cells & bit(a, b)) layer.cells[Index(a, b)].covered = covered;
    };
    cover(false);
    window_.Clear();
    for (std::int32_t a = a0; a < a0 + side; ++a)
      for (std::int32_t b = b0; b < b0 + side; ++b) {
        if (!(cells & bit(a, b))) continue;
        // Held plates first, larger first, so that good tilings come early.
        for (const bool held : {true, false})
          for (std::size_t k = 0; k < plates_.count; ++k) {
            const Shape& shape = plates_.shapes[k];
            if (a + shape.rows > a0 + side || b + shape.columns > b0 + side) continue;
            if ((TallIn(a, b, shape) > 0) != held) continue;
            const std::uint64_t m = mask(a, b, shape.rows, shape.columns);
            if ((m & cells) != m || FitColour(layer, a, b, shape, kPlatePlates) == kConflict) continue;
            window_.Add({m, !held, static_cast<std::int32_t>(k)});
          }
      }
    if (!window_.Improve(cells, loose, count, kWindowSteps)) {
      cover(true);
      return;
    }
    std::int32_t kept = 0;
    for (std::int32_t k = 0; k < layer.partCount; ++k)
      if (!inWindow_[k]) layer.parts[kept++] = layer.parts[k];
    layer.partCount = kept;
    for (std::int32_t k = 0; k < window_.ChosenCount(); ++k) {
      const WindowTiling::Placement& p = window_.Chosen()[k];
      const std::int32_t firstCell = std::countr_zero(p.mask);
      const std::int32_t a = a0 + firstCell / WindowTiling::kSide, b = b0 + firstCell % WindowTiling::kSide;
      const Shape& shape = plates_.shapes[static_cast<std::size_t>(p.id)];
      Commit(layer, {a, b, shape, FitColour(layer, a, b, shape, kPlatePlates), 0});
    }
  }

  // A ground plate with no taller column over it: nothing will hold it.
  bool Loose(const PlacedPart& p) const {
    return TallIn(p.r - first_, p.s - first_, Shape{p.kind, p.rows, p.columns}) == 0;
  }

  std::int32_t LooseOnGround(const Layer& layer) const {
    return static_cast<std::int32_t>(std::count_if(
        layer.parts.begin(), layer.parts.begin() + layer.partCount, [&](const PlacedPart& p) { return Loose(p); }));
  }

  // Lists the columns where a part starts at z and fills in their cells. Only
  // the ground layer and the brick courses look at every rising column; the
  // layers above a course start hold only tops, listed while the course is.
  void PrepareLayer(Layer& layer, std::int32_t z) {
    layer.z = z;
    layer.partCount = 0;
    layer.activeCount = 0;
    if (z == 0 || CourseStartsAt(z)) {
      std::int32_t kept = 0;
      upcomingCount_.fill(0);
      for (std::int32_t k = 0; k < liveCount_; ++k) {
        const std::int32_t i = live_[k];
        const Column& c = columns_[i];
        if (c.top <= z) continue;
        live_[kept++] = i;
        if (PartAt(c, z) != 0) layer.active[layer.activeCount++] = i;
        if (z == 0) continue;
        for (std::size_t d = 0; d < upcoming_.size(); ++d)
          if (PartAt(c, z + 1 + static_cast<std::int32_t>(d)) != 0) upcoming_[d][upcomingCount_[d]++] = i;
      }
      liveCount_ = kept;
    } else {
      const std::size_t d = static_cast<std::size_t>(AboveCourseStart(z) - 1);
      std::copy_n(upcoming_[d].begin(), upcomingCount_[d], layer.active.begin());
      layer.activeCount = upcomingCount_[d];
    }
    layer.onePiece = z > 0 && pieces_.Pieces() == 1;
    for (std::int32_t k = 0; k < layer.activeCount; ++k) {
      const std::int32_t i = layer.active[k];
      const Column& c = columns_[i];
      Cell& cell = layer.cells[i];
      cell.height = PartAt(c, z);
      cell.covered = false;
      cell.own = c.courses.Own(z);
      cell.colour = DemandedColour(c, z, cell.height);
      // On the ground nothing holds yet; there a base plate should reach from
      // a column of plates only (the sea, the shore) into one with bricks.
      if (z == 0)
        cell.piece = c.top > kBrickPlates;
      else
        cell.piece = layer.onePiece ? 0 : pieces_.PieceUnder(i / n_ + first_, i % n_ + first_);
    }
    if (z == 0) return;
    for (std::int32_t k = 0; k < layer.activeCount; ++k) {
      const std::int32_t i = layer.active[k];
      Cell& cell = layer.cells[i];
      const auto joint = [&](std::int32_t j) {
        return layer.cells[j].height != 0 && beneath_[j].part != beneath_[i].part;
      };
      cell.jointRight = i % n_ + 1 < n_ && joint(i + 1);
      cell.jointDown = i + n_ < n_ * n_ && joint(i + n_);
    }
  }

  // Once per plan: the sums of taller columns, and the thin cells in
  // breadth-first order from those beside a taller column, as far as a plate
  // reaches.
  void OrderThinCells() {
    for (std::int32_t a = 0; a < n_; ++a)
      for (std::int32_t b = 0; b < n_; ++b)
        tallBefore_[(a + 1) * (n_ + 1) + b + 1] =
            (columns_[Index(a, b)].top > 1 ? 1 : 0) + tallBefore_[a * (n_ + 1) + b + 1] +
            tallBefore_[(a + 1) * (n_ + 1) + b] - tallBefore_[a * (n_ + 1) + b];
    const auto top = [&](std::int32_t a, std::int32_t b) {
      return a >= 0 && b >= 0 && a < n_ && b < n_ ? columns_[Index(a, b)].top : 0;
    };
    std::int32_t reach = 0;
    for (std::size_t k = 0; k < plates_.count; ++k)
      reach = std::max(reach, plates_.shapes[k].rows + plates_.shapes[k].columns - 2);
    thinCount_ = 0;
    for (std::int32_t i = 0; i < n_ * n_; ++i) {
      distance_[i] = -1;
      const std::int32_t a = i / n_, b = i % n_;
      if (top(a, b) == 1 && (top(a - 1, b) > 1 || top(a + 1, b) > 1 || top(a, b - 1) > 1 ||
                             top(a, b + 1) > 1)) {
        distance_[i] = 1;
        thinOrder_[thinCount_++] = i;
      }
    }
    for (std::int32_t k = 0; k < thinCount_; ++k) {
      const std::int32_t i = thinOrder_[k], a = i / n_, b = i % n_;
      if (distance_[i] >= reach) continue;
      for (const auto& [na, nb] : {std::pair{a - 1, b}, std::pair{a + 1, b}, std::pair{a, b - 1},
                                   std::pair{a, b + 1}})
        if (top(na, nb) == 1 && distance_[Index(na, nb)] < 0) {
          distance_[Index(na, nb)] = distance_[i] + 1;
          thinOrder_[thinCount_++] = Index(na, nb);
        }
    }
  }

  std::int32_t TallIn(std::int32_t a, std::int32_t b, const Shape& shape) const {
    const std::int32_t w = n_ + 1, a1 = a + shape.rows, b1 = b + shape.columns;
    return tallBefore_[a1 * w + b1] - tallBefore_[a * w + b1] - tallBefore_[a1 * w + b] +
           tallBefore_[a * w + b];
  }

  // The plate over the thin cell that reaches a taller column and covers the
  // most thin cells.
  void AnchorPlate(Layer& layer, std::int32_t i) {
    const std::int32_t a = i / n_, b = i % n_;
    const bool alongRows = AlongRows(kPlatePlates, 0);
    Choice best;
    for (std::size_t k = 0; k < plates_.count; ++k) {
      const Shape& shape = plates_.shapes[k];
      const std::int32_t area = shape.rows * shape.columns;
      if (area < 2) continue;
      // At least one cell is taller: it holds the plate.
      if (Score::Best(area, area - 1, 0, false) < best.value) break;
      for (std::int32_t fa = a - shape.rows + 1; fa <= a; ++fa)
        for (std::int32_t fb = b - shape.columns + 1; fb <= b; ++fb) {
          if (fa < 0 || fb < 0 || fa + shape.rows > n_ || fb + shape.columns > n_) continue;
          const std::int32_t tall = TallIn(fa, fb, shape);
          if (tall == 0) continue;
          Score score;
          score.thinCells = area - tall;
          score.area = area;
          Bond(layer, score, fa, fb, shape, alongRows);
          const std::int32_t value = score.Value();
          if (value <= best.value) continue;
          const std::int32_t colour = FitColour(layer, fa, fb, shape, kPlatePlates);
          if (colour != kConflict) best = {fa, fb, shape, colour, value};
        }
    }
    if (best.colour != kConflict) Commit(layer, best);
  }

  // The colour a part of this kind over these cells takes, or kConflict.
  std::int32_t PartColour(std::size_t kind, std::int32_t demanded) const {
    const std::int32_t code = demanded == kHidden ? colours_.Interior(kind) : demanded;
    return code >= 0 && colours_.MadeIn(kind, code) ? code : kConflict;
  }

  // For a visible cell that shares its colour with no neighbour in the layer,
  // how many hidden cells beside it it could join; 0 for any other cell.
  std::int32_t Lonely(const Layer& layer, std::int32_t i) const {
    const Cell& cell = layer.cells[i];
    if (cell.height == 0 || cell.own || cell.covered || cell.colour == kHidden) return 0;
    const std::int32_t a = i / n_, b = i % n_;
    std::int32_t hiddenBeside = 0;
    const auto look = [&](std::int32_t na, std::int32_t nb) {
      if (na < 0 || nb < 0 || na >= n_ || nb >= n_) return true;
      const Cell& other = layer.cells[Index(na, nb)];
      if (other.height != cell.height || other.own || other.covered) return true;
      if (other.colour == cell.colour) return false;
      if (other.colour == kHidden) ++hiddenBeside;
      return true;
    };
    const bool alone = look(a - 1, b) && look(a + 1, b) && look(a, b - 1) && look(a, b + 1);
    return alone ? hiddenBeside : 0;
  }

  // A cell beside a cell of the layer that stands on another piece.
  bool Seam(const Layer& layer, std::int32_t i) const {
    const Cell& cell = layer.cells[i];
    if (layer.onePiece || cell.height == 0 || cell.own || cell.covered) return false;
    const std::int32_t a = i / n_, b = i % n_;
    const auto differs = [&](std::int32_t na, std::int32_t nb) {
      if (na < 0 || nb < 0 || na >= n_ || nb >= n_) return false;
      const Cell& other = layer.cells[Index(na, nb)];
      return other.height == cell.height && !other.own && !other.covered &&
             other.piece != cell.piece;
    };
    return differs(a - 1, b) || differs(a + 1, b) || differs(a, b - 1) || differs(a, b + 1);
  }

  // Places the best part that has the cell at one of its corners and more
  // than it; when it must join, only a part that ties two pieces together.
  void PlaceAround(Layer& layer, std::int32_t i, bool mustJoin) {
    const Choice best = BestAround(layer, i, mustJoin);
    if (best.colour != kConflict) Commit(layer, best);
  }

  // The best part of two cells or more over the cell, if any fits.
  Choice BestAround(const Layer& layer, std::int32_t i, bool mustJoin) const {
    const Cell& cell = layer.cells[i];
    const std::int32_t a = i / n_, b = i % n_;
    const ShapeList& list = cell.height == kBrickPlates ? bricks_ : plates_;
    const bool alongRows = AlongRows(cell.height, layer.z);
    Choice best;
    for (std::size_t k = 0; k < list.count; ++k) {
      const Shape& shape = list.shapes[k];
      if (shape.rows * shape.columns < 2) continue;
      for (const std::int32_t fa : {a, a - shape.rows + 1})
        for (const std::int32_t fb : {b, b - shape.columns + 1})
          Consider(layer, best, fa, fb, shape, cell.height, alongRows, mustJoin);
    }
    return best;
  }

  // Two cells side by side on different pieces where one of the columns
  // shows its side from the next layer up, so that a part there may have to
  // keep two colours and no later layer may tie them.
  bool LastChance(const Layer& layer, std::int32_t i, std::int32_t j) const {
    const Cell &p = layer.cells[i], &q = layer.cells[j];
    if (p.height == 0 || p.height != q.height || p.covered || q.covered || p.own || q.own ||
        p.piece == q.piece)
      return false;
    return std::min(columns_[i].firstVisible, columns_[j].firstVisible) <
           layer.z + p.height + kBrickPlates;
  }

  // Places the best part over both cells that fits, if any.
  void PlaceAcross(Layer& layer, std::int32_t i, std::int32_t j) {
    const Cell& cell = layer.cells[i];
    const std::int32_t a = i / n_, b = i % n_, ja = j / n_, jb = j % n_;
    const ShapeList& list = cell.height == kBrickPlates ? bricks_ : plates_;
    const bool alongRows = AlongRows(cell.height, layer.z);
    Choice best;
    for (std::size_t k = 0; k < list.count; ++k) {
      const Shape& shape = list.shapes[k];
      for (std::int32_t fa = ja - shape.rows + 1; fa <= a; ++fa)
        for (std::int32_t fb = jb - shape.columns + 1; fb <= b; ++fb)
          Consider(layer, best, fa, fb, shape, cell.height, alongRows, true);
    }
    if (best.colour != kConflict) Commit(layer, best);
  }

  // Plates alternate their long side from plate to plate, bricks from course
  // to course.
  static bool AlongRows(std::int32_t height, std::int32_t z) {
    return (height == kBrickPlates ? CourseNumber(z) : z) % 2 == 0;
  }

  void Consider(const Layer& layer, Choice& best, std::int32_t a, std::int32_t b, const Shape& shape,
                std::int32_t height, bool alongRows, bool mustJoin = false) const {
    if (a < 0 || b < 0 || a + shape.rows > n_ || b + shape.columns > n_) return;
    const std::int32_t colour = FitColour(layer, a, b, shape, height);
    if (colour == kConflict) return;
    Score score;
    score.area = shape.rows * shape.columns;
    score.joins = Joins(layer, a, b, shape);
    if (mustJoin && score.joins == 0) return;
    Bond(layer, score, a, b, shape, alongRows);
    // Joints that line up can only lower the score: counted for contenders.
    if (score.Value() <= best.value) return;
    if (layer.z > 0) score.alignedJoints = AlignedJoints(layer, a, b, shape);
    if (score.Value() > best.value) best = {a, b, shape, colour, score.Value()};
  }

  // Places the best part whose first cell is the cell, the first uncovered one in row order.
  void Place(Layer& layer, std::int32_t i) {
    const Cell& anchor = layer.cells[i];
    const std::int32_t a = i / n_, b = i % n_;
    Choice best{a, b, Shape{OneByOne(anchor.height), 1, 1}};
    if (anchor.own) {
      best.colour = PartColour(best.shape.kind, anchor.colour);
      if (best.colour == kConflict)
        best.colour = columns_[i].colour[anchor.height == kBrickPlates ? 0 : 1];
    } else {
      const ShapeList& list = anchor.height == kBrickPlates ? bricks_ : plates_;
      const bool alongRows = AlongRows(anchor.height, layer.z);
      // Once the model is one piece no part earns a join bonus.
      const std::int32_t joins = layer.onePiece ? 0 : Score::kMaxJoins;
      for (std::size_t k = 0; k < list.count; ++k) {
        const Shape& shape = list.shapes[k];
        if (Score::Best(shape.rows * shape.columns, 0, joins, true) < best.value) break;
        Consider(layer, best, a, b, shape, anchor.height, alongRows);
      }
    }
    Commit(layer, best);
  }

  void Commit(Layer& layer, const Choice& choice) {
    const Shape& shape = choice.shape;
    const PlacedPart& part = layer.parts[layer.partCount++] = {
        shape.kind, choice.a + first_, choice.b + first_, shape.rows, shape.columns, layer.z, choice.colour};
    Cover(layer, part, true);
  }

  // The colour of a part of this shape at (a, b) if it fits the layer's cells.
  std::int32_t FitColour(const Layer& layer, std::int32_t a, std::int32_t b, const Shape& shape,
                         std::int32_t height) const {
    std::int32_t demanded = kHidden;
    for (std::int32_t x = 0; x < shape.rows; ++x)
      for (std::int32_t y = 0; y < shape.columns; ++y) {
        const Cell& cell = layer.cells[Index(a + x, b + y)];
        if (cell.height != height || cell.own || cell.covered) return kConflict;
        if (cell.colour == kHidden) continue;
        if (demanded == kHidden)
          demanded = cell.colour;
        else if (demanded != cell.colour)
          return kConflict;
      }
    return PartColour(shape.kind, demanded);
  }

  // How many pieces a part of this shape ties together beyond the first.
  std::int32_t Joins(const Layer& layer, std::int32_t a, std::int32_t b, const Shape& shape) const {
    if (layer.onePiece) return 0;
    std::array<std::uint32_t, Score::kMaxJoins + 1> seen{};
    std::int32_t count = 0;
    for (std::int32_t x = 0; x < shape.rows; ++x)
      for (std::int32_t y = 0; y < shape.columns; ++y) {
        const std::uint32_t piece = layer.cells[Index(a + x, b + y)].piece;
        if (std::find(seen.begin(), seen.begin() + count, piece) != seen.begin() + count) continue;
        seen[count++] = piece;
        if (count > Score::kMaxJoins) return Score::kMaxJoins;
      }
    return count - 1;
  }

  // What a shape adds to the bond: the layer's orientation, ties between
  // parts below, or else whether it repeats the part below exactly.
  void Bond(const Layer& layer, Score& score, std::int32_t a, std::int32_t b, const Shape& shape,
            bool alongRows) const {
    score.alongLayer = shape.rows != shape.columns && (shape.rows > shape.columns) == alongRows;
    if (layer.z == 0) return;
    // Tied: a joint of the layer below runs inside the part.
    bool tied = false;
    for (std::int32_t x = a; x < a + shape.rows && !tied; ++x)
      for (std::int32_t y = b; y < b + shape.columns && !tied; ++y) {
        const Cell& cell = layer.cells[Index(x, y)];
        tied = (cell.jointRight && y + 1 < b + shape.columns) ||
               (cell.jointDown && x + 1 < a + shape.rows);
      }
    score.tied = tied;
    if (tied) return;
    const Beneath& below = beneath_[Index(a, b)];
    score.repeats = below.r == a && below.s == b && below.rows == shape.rows && below.columns == shape.columns;
  }

  // How many cells along the part's edge sit where a joint of the layer
  // below runs too: joints that line up from layer to layer leave the wall
  // unbonded there.
  std::int32_t AlignedJoints(const Layer& layer, std::int32_t a, std::int32_t b, const Shape& shape) const {
    std::int32_t aligned = 0;
    // Only beside cells still open: where this layer's part is already
    // placed there is no choice left to make.
    const std::int32_t a1 = a + shape.rows - 1, b1 = b + shape.columns - 1;
    const auto& cells = layer.cells;
    const auto open = [&](std::int32_t x, std::int32_t y) { return !cells[Index(x, y)].covered; };
    for (std::int32_t x = a; x <= a1; ++x) {
      if (b > 0 && cells[Index(x, b - 1)].jointRight && open(x, b - 1)) ++aligned;
      if (cells[Index(x, b1)].jointRight && open(x, b1 + 1)) ++aligned;
    }
    for (std::int32_t y = b; y <= b1; ++y) {
      if (a > 0 && cells[Index(a - 1, y)].jointDown && open(a - 1, y)) ++aligned;
      if (cells[Index(a1, y)].jointDown && open(a1 + 1, y)) ++aligned;
    }
    return aligned;
  }

  // The passes of every layer, in the order they run (see the file's header).
  static constexpr std::array kTilingPasses = {
      Pass{0, "roofs", &Planner::LayRoofs},
      Pass{static_cast<std::uint32_t>(PlanPass::TieTowers), "tie towers", &Planner::TieTowers},
      Pass{static_cast<std::uint32_t>(PlanPass::AnchorThinStretches), "anchor thin stretches",
           &Planner::AnchorThinStretches},
      Pass{static_cast<std::uint32_t>(PlanPass::OneWayOut), "one way out", &Planner::PlaceOneWayOut},
      Pass{static_cast<std::uint32_t>(PlanPass::LastChanceSeams), "last-chance seams",
           &Planner::TieLastChanceSeams},
      Pass{static_cast<std::uint32_t>(PlanPass::LonelyAndSeams), "lonely cells and seams",
           &Planner::PlaceLonelyAndSeams},
      Pass{0, "row order", &Planner::PlaceInRowOrder},
  };
  // Then, on the ground only, once the better of its two tilings is kept.
  static constexpr std::array kGroundPasses = {
      Pass{static_cast<std::uint32_t>(PlanPass::RetileGroundWindows), "retile ground windows",
           &Planner::RetileGroundWindows},
  };

#ifdef TERRABRICK_CHECK_INVARIANTS
  // Each part inside the grid and on cells of its height, no cell covered
  // twice, each part in a colour it is made in and in the colour its visible
  // cells show; once the layer is tiled, every cell covered.
  void Check(const Layer& layer, bool tiled, const char* pass = "sort") {
    const auto fail = [&](const std::string& what) {
      throw std::logic_error("build planner, layer " + std::to_string(layer.z) + ", after " + pass +
                             ": " + what);
    };
    for (std::int32_t k = 0; k < layer.activeCount; ++k) coverCount_[layer.active[k]] = 0;
    for (std::int32_t k = 0; k < layer.partCount; ++k) {
      const PlacedPart& p = layer.parts[k];
      const std::int32_t a = p.r - first_, b = p.s - first_;
      if (a < 0 || b < 0 || a + p.rows > n_ || b + p.columns > n_) fail("a part outside the grid");
      if (!colours_.MadeIn(p.kind, p.colour)) fail("a part in a colour it is not made in");
      for (std::int32_t x = a; x < a + p.rows; ++x)
        for (std::int32_t y = b; y < b + p.columns; ++y) {
          const Cell& cell = layer.cells[Index(x, y)];
          if (cell.height != kPartKinds[p.kind].height) fail("a part over cells of another height");
          if (cell.colour != kHidden && !cell.own && cell.colour != p.colour)
            fail("a part in another colour than its visible cells");
          if (++coverCount_[Index(x, y)] > 1) fail("a cell covered twice");
        }
    }
    for (std::int32_t k = 0; k < layer.activeCount; ++k) {
      const std::int32_t i = layer.active[k];
      if ((coverCount_[i] == 1) != layer.cells[i].covered) fail("a cell marked other than its parts cover it");
      if (tiled && coverCount_[i] != 1) fail("a cell left open");
    }
  }
  std::array<std::int32_t, kMaxColumns> coverCount_{};
#else
  void Check(const Layer&, bool, const char* = nullptr) {}
#endif

  std::int32_t n_;
  std::int32_t first_;  // the row and column position of index 0
  std::uint32_t passes_;
  ShapeList bricks_, plates_;
  PlanColours colours_;
  PlanSummary pieces_;  // which piece each column's topmost part belongs to
  std::int32_t maxTop_ = 0;
  std::uint64_t partCount_ = 0;
  std::uint64_t nextId_ = 0;  // names parts for the bond checks; never reused
  std::uint64_t emittedLayers_ = 0;
  std::array<Column, kMaxColumns> columns_{};
  std::array<Layer, 2> layers_{};  // the layer being planned; the ground's other tiling
  std::size_t current_ = 0;        // which of them is the layer being planned
  std::array<Beneath, kMaxColumns> beneath_{};
  std::array<HollowColumn, kMaxColumns> hollow_{};  // what the hollowing is told
  std::array<std::int32_t, kMaxColumns> roofs_{};
  std::array<std::int32_t, kMaxColumns> roofRows_{};
  // Plate units of 1 x 1 parts stacked at the top of each column, at most kRunCap.
  static constexpr std::int32_t kRunCap = kMaxOneByOneRun + kBrickPlates;
  std::array<std::int32_t, kMaxColumns> run_{};
  std::array<bool, kMaxColumns> doomed_{};  // TieTowers: a column with one layer only to tie in
  std::array<std::int32_t, kMaxColumns> next_{};  // TieTowers: where a tower's next part starts
  std::array<std::int32_t, kMaxColumns> towers_{};  // TieTowers: the layer's towers
  // TieTowers: which cells are towers, and the cells one tie keeps off for
  // others. A tower whose 1 x 1 part here would pass the limit, or whose next
  // part could span no neighbour, is at its last chance; the first kind
  // goes first, as the second may still stand beside nothing higher up.
  static constexpr std::uint8_t kNoTower = 0, kTower = 1, kUntieableNext = 2, kPastLimit = 3;
  std::array<std::uint8_t, kMaxColumns> tower_{};
  std::array<std::int32_t, kMaxColumns> reserved_{};
  std::array<std::int32_t, LargestArea()> released_{};  // colours a shortened tie gave up
  // Cells a last resort recoloured, with their colours before: the tower's
  // tie and one for each tower the shortened tie gave up, two cells each.
  std::array<std::pair<std::int32_t, std::int32_t>, 2 * (LargestArea() + 1)> undo_{};
  std::int32_t undoCount_ = 0;
  std::array<std::int32_t, (kInnerSize + 1) * (kInnerSize + 1)> tallBefore_{};  // sums of taller columns
  std::array<std::int32_t, kMaxColumns> distance_{};   // from a taller column, in thin cells
  std::array<std::int32_t, kMaxColumns> thinOrder_{};  // thin cells, nearest first
  std::int32_t thinCount_ = 0;
  std::array<std::int32_t, kMaxColumns> live_{};  // columns still rising, in row order
  std::int32_t liveCount_ = 0;
  // The layers above a course start, listed while the course is.
  std::array<std::array<std::int32_t, kMaxColumns>, kBrickPlates - 1> upcoming_{};
  std::array<std::int32_t, kBrickPlates - 1> upcomingCount_{};
  std::array<bool, kMaxColumns> inWindow_{};  // ground parts wholly inside the window
  WindowTiling window_;
  // For SkipRepeats: the bond repeats every two bricks' courses; with the
  // towers' ties (every two or three courses) every six.
  static constexpr std::int32_t kBondPeriod = 2 * kBrickPlates;
  static constexpr std::int32_t kPeriod = 6 * kBrickPlates;
  std::int32_t onePieceFrom_ = -1;  // the first layer above the ground that was one piece
  std::array<std::vector<PlacedPart>, 2 * kPeriod> recent_;  // the last layers' parts
};

}  // namespace

void PlanSink::Repeat(std::span<const std::vector<PlacedPart>>, std::uint64_t) {
  throw std::logic_error("a plan sink that takes no repeats was handed one");
}

bool SameButHeight(const PlacedPart& a, const PlacedPart& b) {
  return a.kind == b.kind && a.r == b.r && a.s == b.s && a.rows == b.rows &&
         a.columns == b.columns && a.colour == b.colour;
}

PlanCounts PlanBuildReady(const HeightGrid& grid, const TerrainParams& params, ColourRange colourRange,
                          bool hollow, PlanSink& sink, SaveProgress* progress) {
  const BlockSampling sampling(params.BlockStep());
  const auto planner = std::make_unique<Planner>(sampling.count, sampling.First(),
                                                 kAllPlanPasses | (hollow ? kHollowPlan : 0), colourRange);
  const HeightRange range = ScanHeightRange(grid);
  PlanColours colours(colourRange);
  for (std::int32_t a = 0; a < sampling.count; ++a)
    for (std::int32_t b = 0; b < sampling.count; ++b) {
      const SampledColumn sample =
          SampleColumn(grid, params, range, sampling, a + sampling.First(), b + sampling.First());
      const std::int32_t H = sample.stackHeight;
      planner->SetColumn(a, b,
                         {H >= 0 ? CheckedAdd(H, 1) : 0, colours.ElementColour(sample.colour, kBrick1x1),
                          colours.ElementColour(sample.colour, kPlate1x1)});
    }
  return planner->Run(sink, progress);
}

PlanCounts PlanColumns(std::span<const PlanColumn> columns, std::int32_t n, std::uint32_t passes,
                       PlanSink& sink) {
  if (n < 1 || n > kInnerSize || columns.size() != static_cast<std::size_t>(n) * static_cast<std::size_t>(n))
    throw std::invalid_argument("PlanColumns: n x n columns, n from 1 to " + std::to_string(kInnerSize));
  for (const PlanColumn& column : columns)
    if (column.top < 0) throw std::invalid_argument("PlanColumns: a column below the ground");
  // Hand-drawn columns name their colours: every colour a part was made in.
  const auto planner = std::make_unique<Planner>(n, -(n / 2), passes, ColourRange::All);
  for (std::int32_t a = 0; a < n; ++a)
    for (std::int32_t b = 0; b < n; ++b) planner->SetColumn(a, b, columns[static_cast<std::size_t>(a * n + b)]);
  return planner->Run(sink, nullptr);
}

}  // namespace terrabrick
