// The build-ready model, planned layer by layer so that memory stays bounded
// whatever the model's height.
//
// Every column shares one course pattern: a base plate at the bottom ties
// land and sea together, bricks follow from plate unit 1 in steps of three,
// and the one or two plate units left over at the top are plates. A column
// whose visible cells could not keep their 1 x 1 colours in that pattern is
// built as the 1 x 1 model builds it. On the ground, stretches one plate
// thick (shallow sea, low shore) are tiled first from the taller columns
// with plates that reach under them, as nothing else can hold them, and
// windows of 8 x 8 columns are then tiled again exactly (WindowTiling.h)
// wherever that leaves fewer plates lying loose. Each layer is then tiled in
// row order with the largest part that fits the cells, their colours and the
// made-in table, preferring long sides that alternate from layer to layer,
// parts that tie several parts (or pieces) below together, edges that do not
// continue a joint of the layer below, and never a part that repeats the one
// below.

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <memory>

#include "model/BrickModel.h"
#include "model/BuildPlan.h"
#include "model/PartCatalogue.h"
#include "model/PlanColours.h"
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

struct Column {
  std::int32_t top = 0;           // cells 0 .. top - 1 are filled
  std::int32_t firstVisible = 0;  // cells from here up show: a side or the top is open
  std::int32_t brickCells = 0;    // below this the 1 x 1 model has bricks, above plates
  std::int32_t bricksEnd = 0;     // the shared courses' bricks end here, plates follow
  std::array<std::int32_t, 2> colour{};  // the 1 x 1 model's brick and plate colours
  bool own = false;               // built as the 1 x 1 model builds it
};

// The height of the part that starts at plate unit z of the column, 0 if none.
std::int32_t PartAt(const Column& c, std::int32_t z) {
  if (z >= c.top) return 0;
  if (c.own) return z >= c.brickCells ? kPlatePlates : (z % 3 == 0 ? kBrickPlates : 0);
  if (z >= c.bricksEnd || z == 0) return kPlatePlates;
  return (z - 1) % 3 == 0 ? kBrickPlates : 0;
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

// Whether every part of the shared course pattern in this column can keep the
// colours of its visible cells as a 1 x 1 part, the fallback of the tiling.
bool FitsCourses(const Column& c, const PlanColours& colours) {
  std::int32_t z = c.firstVisible;
  while (z > 0 && PartAt(c, z) == 0) --z;
  for (std::int32_t height; z < c.top; z += height) {
    height = PartAt(c, z);
    const std::int32_t code = DemandedColour(c, z, height);
    if (code == kConflict) return false;
    if (code != kHidden && !colours.MadeIn(OneByOne(height), code)) return false;
  }
  return true;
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

// The part a column's topmost placed cell belongs to.
struct Beneath {
  std::uint64_t part = 0;
  std::int32_t r = 0, s = 0, rows = 0, columns = 0;
};

class Planner {
 public:
  Planner(const HeightGrid& grid, const TerrainParams& params, ColourRange colours)
      : sampling_(params.BlockStep()), n_(sampling_.count), bricks_(kBrickPlates),
        plates_(kPlatePlates), colours_(colours) {
    const HeightRange range = ScanHeightRange(grid);
    for (std::int32_t a = 0; a < n_; ++a)
      for (std::int32_t b = 0; b < n_; ++b) {
        const SampledColumn sample = SampleColumn(grid, params, range, sampling_,
                                                  a + sampling_.First(), b + sampling_.First());
        const std::int32_t H = sample.stackHeight;
        Column& c = columns_[Index(a, b)];
        c.top = H >= 0 ? CheckedAdd(H, 1) : 0;
        c.brickCells = c.top / 3 * 3;
        c.bricksEnd = c.top > 0 ? 1 + (c.top - 1) / 3 * 3 : 0;
        c.colour = {colours_.ElementColour(sample.colour, kBrick1x1),
                    colours_.ElementColour(sample.colour, kPlate1x1)};
        maxTop_ = std::max(maxTop_, c.top);
      }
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
        c.own = !FitsCourses(c, colours_);
        live_[liveCount_++] = Index(a, b);
      }
    OrderThinCells();
  }

  PlanCounts Run(PlanSink& sink, SaveProgress* progress) {
    for (std::int32_t z = 0; z < maxTop_; ++z) {
      PrepareLayer(z);
      if (activeCount_ > 0) {
        if (z == 0) {
          // Which thin cells take their plates first decides how many of them
          // can reach a taller column; neither order wins everywhere, so the
          // ground is tiled both ways and keeps the one with fewer loose plates.
          const std::uint64_t partsBefore = partCount_;
          const auto tileGround = [&](bool farFirst) {
            partCount_ = partsBefore;
            PrepareLayer(0);
            TileLayer(0, farFirst);
          };
          TileLayer(0, false);
          const std::int32_t looseNearFirst = LooseOnGround();
          tileGround(true);
          if (looseNearFirst <= LooseOnGround()) tileGround(false);
          RetileGroundWindows();
        } else {
          TileLayer(z, false);
        }
        sink.BeginLayer(z);
        for (std::int32_t k = 0; k < layerCount_; ++k) sink.Put(layer_[k]);
        sink.EndLayer(z);
        ++layers_;
        // Above the ground no part starts a piece, so once the model is one
        // piece it stays one and needs no more tracking.
        if (pieces_.Pieces() != 1) {
          pieces_.BeginLayer(z);
          for (std::int32_t k = 0; k < layerCount_; ++k) pieces_.Put(layer_[k]);
          pieces_.EndLayer(z);
        }
        for (std::int32_t k = 0; k < activeCount_; ++k) {
          Cell& cell = cells_[active_[k]];
          cell.height = 0;
          cell.jointRight = cell.jointDown = false;
        }
      }
      if (progress) progress->Step(z + 1, maxTop_);
    }
    return {partCount_, pieces_.Pieces(), layers_};
  }

 private:
  std::int32_t Index(std::int32_t a, std::int32_t b) const { return a * n_ + b; }

  // Fills layer_ with the parts of layer z, in rows then columns.
  void TileLayer(std::int32_t z, bool thinFarFirst) {
    layerCount_ = 0;
    if (z == 0) AnchorThinStretches(thinFarFirst);
    // Cells that can join only the hidden cells beside them go before the
    // row-order tiling, so that it cannot leave them standing alone: those
    // with a single hidden cell to join first, before a neighbour with more
    // choice takes it.
    for (std::int32_t k = 0; k < activeCount_; ++k)
      if (Lonely(active_[k]) == 1) PlaceAround(active_[k], z, false);
    // Then seams between pieces that no later layer may tie.
    if (z > 0 && !onePiece_)
      for (std::int32_t k = 0; k < activeCount_; ++k) {
        const std::int32_t i = active_[k];
        if (i % n_ + 1 < n_ && LastChance(i, i + 1, z)) PlaceAcross(i, i + 1, z);
        if (i + n_ < n_ * n_ && LastChance(i, i + n_, z)) PlaceAcross(i, i + n_, z);
      }
    // Then the other lonely cells and the cells beside another piece (for a
    // part that ties the two), every other course from the far end, so that
    // two of them that want the same hidden cell take turns.
    const bool fromEnd = z / 3 % 2 == 1;
    for (std::int32_t k = 0; k < activeCount_; ++k) {
      const std::int32_t i = active_[fromEnd ? activeCount_ - 1 - k : k];
      if (Lonely(i) > 0)
        PlaceAround(i, z, false);
      else if (Seam(i))
        PlaceAround(i, z, true);
    }
    const bool inOrder = layerCount_ == 0;
    for (std::int32_t k = 0; k < activeCount_; ++k)
      if (!cells_[active_[k]].covered) Place(active_[k], z);
    if (!inOrder)
      SortLayer();
  }

  // Greedy tiling leaves more loose plates than need be where the shore is
  // ragged; windows of the ground, at every position, are tiled anew, exactly
  // as far as a fixed search allows, wherever that leaves fewer loose plates,
  // then fewer plates.
  void RetileGroundWindows() {
    const std::int32_t side = std::min(WindowTiling::kSide, n_);
    for (std::int32_t a0 = 0; a0 + side <= n_; ++a0)
      for (std::int32_t b0 = 0; b0 + side <= n_; ++b0) RetileWindow(a0, b0, side);
    SortLayer();
  }

  // A layer's parts go out in rows, then columns of their first cell.
  void SortLayer() {
    std::sort(layer_.begin(), layer_.begin() + layerCount_,
              [](const PlacedPart& x, const PlacedPart& y) {
                return x.r != y.r ? x.r < y.r : x.s < y.s;
              });
  }

  void RetileWindow(std::int32_t a0, std::int32_t b0, std::int32_t side) {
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
    for (std::int32_t k = 0; k < layerCount_; ++k) {
      const PlacedPart& p = layer_[k];
      const std::int32_t a = p.r - sampling_.First(), b = p.s - sampling_.First();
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
          if (cells & bit(a, b)) cells_[Index(a, b)].covered = covered;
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
            if ((m & cells) != m || FitColour(a, b, shape, kPlatePlates) == kConflict) continue;
            window_.Add({m, !held, static_cast<std::int32_t>(k)});
          }
      }
    if (!window_.Improve(cells, loose, count, kWindowSteps)) {
      cover(true);
      return;
    }
    std::int32_t kept = 0;
    for (std::int32_t k = 0; k < layerCount_; ++k)
      if (!inWindow_[k]) layer_[kept++] = layer_[k];
    layerCount_ = kept;
    partCount_ -= static_cast<std::uint64_t>(count);
    for (std::int32_t k = 0; k < window_.ChosenCount(); ++k) {
      const WindowTiling::Placement& p = window_.Chosen()[k];
      const std::int32_t first = std::countr_zero(p.mask);
      const std::int32_t a = a0 + first / WindowTiling::kSide, b = b0 + first % WindowTiling::kSide;
      const Shape& shape = plates_.shapes[static_cast<std::size_t>(p.id)];
      Commit({a, b, shape, FitColour(a, b, shape, kPlatePlates), 0}, 0);
    }
  }

  // A ground plate with no taller column over it: nothing will hold it.
  bool Loose(const PlacedPart& p) const {
    return TallIn(p.r - sampling_.First(), p.s - sampling_.First(), Shape{p.kind, p.rows, p.columns}) == 0;
  }

  std::int32_t LooseOnGround() const {
    return static_cast<std::int32_t>(
        std::count_if(layer_.begin(), layer_.begin() + layerCount_, [&](const PlacedPart& p) { return Loose(p); }));
  }

  // Lists the columns where a part starts at z and fills in their cells. Only
  // the ground layer and the brick courses look at every rising column; the
  // two layers above a course hold only tops, listed while the course is.
  void PrepareLayer(std::int32_t z) {
    activeCount_ = 0;
    if (z == 0 || z % 3 == 1) {
      std::int32_t kept = 0;
      upcomingCount_ = {0, 0};
      for (std::int32_t k = 0; k < liveCount_; ++k) {
        const std::int32_t i = live_[k];
        const Column& c = columns_[i];
        if (c.top <= z) continue;
        live_[kept++] = i;
        if (PartAt(c, z) != 0) active_[activeCount_++] = i;
        if (z == 0) continue;
        for (std::int32_t d = 0; d < 2; ++d)
          if (PartAt(c, z + 1 + d) != 0) upcoming_[d][upcomingCount_[d]++] = i;
      }
      liveCount_ = kept;
    } else {
      const std::int32_t d = (z - 1) % 3 - 1;
      std::copy_n(upcoming_[d].begin(), upcomingCount_[d], active_.begin());
      activeCount_ = upcomingCount_[d];
    }
    onePiece_ = z > 0 && pieces_.Pieces() == 1;
    for (std::int32_t k = 0; k < activeCount_; ++k) {
      const std::int32_t i = active_[k];
      const Column& c = columns_[i];
      Cell& cell = cells_[i];
      cell.height = PartAt(c, z);
      cell.covered = false;
      cell.own = c.own;
      cell.colour = DemandedColour(c, z, cell.height);
      // On the ground nothing holds yet; there a base plate should reach from
      // a column of plates only (the sea, the shore) into one with bricks.
      if (z == 0)
        cell.piece = c.top > kBrickPlates;
      else
        cell.piece = onePiece_ ? 0 : pieces_.PieceUnder(i / n_ + sampling_.First(), i % n_ + sampling_.First());
    }
    if (z == 0) return;
    for (std::int32_t k = 0; k < activeCount_; ++k) {
      const std::int32_t i = active_[k];
      Cell& cell = cells_[i];
      const auto joint = [&](std::int32_t j) {
        return cells_[j].height != 0 && beneath_[j].part != beneath_[i].part;
      };
      cell.jointRight = i % n_ + 1 < n_ && joint(i + 1);
      cell.jointDown = i + n_ < n_ * n_ && joint(i + n_);
    }
  }

  // A stretch one plate thick (a shallow sea, a low shore) has nothing on it:
  // its plates hold only where they reach under a column that rises above
  // them. Its cells go first, nearest such a column first (or farthest),
  // each with the plate that covers the most of the stretch while reaching
  // one. Cells farther than any plate reaches are left to the tiling.
  void AnchorThinStretches(bool farFirst) {
    for (std::int32_t k = 0; k < thinCount_; ++k) {
      const std::int32_t i = thinOrder_[farFirst ? thinCount_ - 1 - k : k];
      if (!cells_[i].covered && !cells_[i].own) AnchorPlate(i);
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
  void AnchorPlate(std::int32_t i) {
    const std::int32_t a = i / n_, b = i % n_;
    const bool alongRows = AlongRows(kPlatePlates, 0);
    Choice best;
    for (std::size_t k = 0; k < plates_.count; ++k) {
      const Shape& shape = plates_.shapes[k];
      const std::int32_t area = shape.rows * shape.columns;
      if (area < 2) continue;
      if ((area - 1) * kThinWeight + area * kAreaWeight + kOrientationBonus < best.score) break;
      for (std::int32_t fa = a - shape.rows + 1; fa <= a; ++fa)
        for (std::int32_t fb = b - shape.columns + 1; fb <= b; ++fb) {
          if (fa < 0 || fb < 0 || fa + shape.rows > n_ || fb + shape.columns > n_) continue;
          const std::int32_t tall = TallIn(fa, fb, shape);
          if (tall == 0) continue;
          const std::int32_t score =
              (area - tall) * kThinWeight + area * kAreaWeight + Bonus(fa, fb, shape, 0, alongRows);
          if (score <= best.score) continue;
          const std::int32_t colour = FitColour(fa, fb, shape, kPlatePlates);
          if (colour != kConflict) best = {fa, fb, shape, colour, score};
        }
    }
    if (best.colour != kConflict) Commit(best, 0);
  }

  // The colour a part of this kind over these cells takes, or kConflict.
  std::int32_t PartColour(std::size_t kind, std::int32_t demanded) const {
    const std::int32_t code = demanded == kHidden ? colours_.Interior(kind) : demanded;
    return code >= 0 && colours_.MadeIn(kind, code) ? code : kConflict;
  }

  // For a visible cell that shares its colour with no neighbour in the layer,
  // how many hidden cells beside it it could join; 0 for any other cell.
  std::int32_t Lonely(std::int32_t i) const {
    const Cell& cell = cells_[i];
    if (cell.height == 0 || cell.own || cell.covered || cell.colour == kHidden) return 0;
    const std::int32_t a = i / n_, b = i % n_;
    std::int32_t hiddenBeside = 0;
    const auto look = [&](std::int32_t na, std::int32_t nb) {
      if (na < 0 || nb < 0 || na >= n_ || nb >= n_) return true;
      const Cell& other = cells_[Index(na, nb)];
      if (other.height != cell.height || other.own || other.covered) return true;
      if (other.colour == cell.colour) return false;
      if (other.colour == kHidden) ++hiddenBeside;
      return true;
    };
    const bool alone = look(a - 1, b) && look(a + 1, b) && look(a, b - 1) && look(a, b + 1);
    return alone ? hiddenBeside : 0;
  }

  // A cell beside a cell of the layer that stands on another piece.
  bool Seam(std::int32_t i) const {
    const Cell& cell = cells_[i];
    if (onePiece_ || cell.height == 0 || cell.own || cell.covered) return false;
    const std::int32_t a = i / n_, b = i % n_;
    const auto differs = [&](std::int32_t na, std::int32_t nb) {
      if (na < 0 || nb < 0 || na >= n_ || nb >= n_) return false;
      const Cell& other = cells_[Index(na, nb)];
      return other.height == cell.height && !other.own && !other.covered &&
             other.piece != cell.piece;
    };
    return differs(a - 1, b) || differs(a + 1, b) || differs(a, b - 1) || differs(a, b + 1);
  }

  // Places the best part that has the cell at one of its corners and more
  // than it; when it must join, only a part that ties two pieces together.
  void PlaceAround(std::int32_t i, std::int32_t z, bool mustJoin) {
    const Cell& cell = cells_[i];
    const std::int32_t a = i / n_, b = i % n_;
    const ShapeList& list = cell.height == kBrickPlates ? bricks_ : plates_;
    const bool alongRows = AlongRows(cell.height, z);
    Choice best;
    for (std::size_t k = 0; k < list.count; ++k) {
      const Shape& shape = list.shapes[k];
      if (shape.rows * shape.columns < 2) continue;
      for (const std::int32_t fa : {a, a - shape.rows + 1})
        for (const std::int32_t fb : {b, b - shape.columns + 1})
          Consider(best, fa, fb, shape, cell.height, z, alongRows, mustJoin);
    }
    if (best.colour != kConflict) Commit(best, z);
  }

  // Two cells side by side on different pieces where one of the columns
  // shows its side from the next layer up, so that a part there may have to
  // keep two colours and no later layer may tie them.
  bool LastChance(std::int32_t i, std::int32_t j, std::int32_t z) const {
    const Cell &p = cells_[i], &q = cells_[j];
    if (p.height == 0 || p.height != q.height || p.covered || q.covered || p.own || q.own ||
        p.piece == q.piece)
      return false;
    return std::min(columns_[i].firstVisible, columns_[j].firstVisible) < z + p.height + kBrickPlates;
  }

  // Places the best part over both cells that fits, if any.
  void PlaceAcross(std::int32_t i, std::int32_t j, std::int32_t z) {
    const Cell& cell = cells_[i];
    const std::int32_t a = i / n_, b = i % n_, ja = j / n_, jb = j % n_;
    const ShapeList& list = cell.height == kBrickPlates ? bricks_ : plates_;
    const bool alongRows = AlongRows(cell.height, z);
    Choice best;
    for (std::size_t k = 0; k < list.count; ++k) {
      const Shape& shape = list.shapes[k];
      for (std::int32_t fa = ja - shape.rows + 1; fa <= a; ++fa)
        for (std::int32_t fb = jb - shape.columns + 1; fb <= b; ++fb)
          Consider(best, fa, fb, shape, cell.height, z, alongRows, true);
    }
    if (best.colour != kConflict) Commit(best, z);
  }

  struct Choice {
    std::int32_t a = 0, b = 0;
    Shape shape{};
    std::int32_t colour = kConflict;
    std::int32_t score = INT32_MIN;
  };

  static bool AlongRows(std::int32_t height, std::int32_t z) {
    return (height == kBrickPlates ? z / 3 : z) % 2 == 0;
  }

  void Consider(Choice& best, std::int32_t a, std::int32_t b, const Shape& shape,
                std::int32_t height, std::int32_t z, bool alongRows, bool mustJoin = false) const {
    if (a < 0 || b < 0 || a + shape.rows > n_ || b + shape.columns > n_) return;
    const std::int32_t colour = FitColour(a, b, shape, height);
    if (colour == kConflict) return;
    const std::int32_t joins = Joins(a, b, shape);
    if (mustJoin && joins == 0) return;
    std::int32_t score = shape.rows * shape.columns * kAreaWeight +
                         Bonus(a, b, shape, z, alongRows) + joins * kJoinBonus;
    // Joints that line up can only lower the score: counted for contenders.
    if (score <= best.score) return;
    if (z > 0) score -= AlignedJoints(a, b, shape) * kAlignedPenalty;
    if (score > best.score) best = {a, b, shape, colour, score};
  }

  // Places the best part whose first cell is the cell, the first uncovered one in row order.
  void Place(std::int32_t i, std::int32_t z) {
    const Cell& anchor = cells_[i];
    const std::int32_t a = i / n_, b = i % n_;
    Choice best{a, b, Shape{OneByOne(anchor.height), 1, 1}};
    if (anchor.own) {
      best.colour = PartColour(best.shape.kind, anchor.colour);
      if (best.colour == kConflict)
        best.colour = columns_[i].colour[anchor.height == kBrickPlates ? 0 : 1];
    } else {
      const ShapeList& list = anchor.height == kBrickPlates ? bricks_ : plates_;
      const bool alongRows = AlongRows(anchor.height, z);
      // Once the model is one piece no part earns a join bonus.
      const std::int32_t maxBonus = kTieBonus + kOrientationBonus + (onePiece_ ? 0 : kMaxJoins * kJoinBonus);
      for (std::size_t k = 0; k < list.count; ++k) {
        const Shape& shape = list.shapes[k];
        if (shape.rows * shape.columns * kAreaWeight + maxBonus < best.score) break;
        Consider(best, a, b, shape, anchor.height, z, alongRows);
      }
    }
    Commit(best, z);
  }

  void Commit(const Choice& choice, std::int32_t z) {
    const Shape& shape = choice.shape;
    layer_[layerCount_++] = {shape.kind,    choice.a + sampling_.First(), choice.b + sampling_.First(),
                             shape.rows,    shape.columns,                z,
                             choice.colour};
    ++partCount_;
    ++nextId_;
    for (std::int32_t x = 0; x < shape.rows; ++x)
      for (std::int32_t y = 0; y < shape.columns; ++y) {
        const std::int32_t j = Index(choice.a + x, choice.b + y);
        cells_[j].covered = true;
        beneath_[j] = {nextId_, choice.a, choice.b, shape.rows, shape.columns};
      }
  }

  // The colour of a part of this shape at (a, b) if it fits the layer's cells.
  std::int32_t FitColour(std::int32_t a, std::int32_t b, const Shape& shape,
                         std::int32_t height) const {
    std::int32_t demanded = kHidden;
    for (std::int32_t x = 0; x < shape.rows; ++x)
      for (std::int32_t y = 0; y < shape.columns; ++y) {
        const Cell& cell = cells_[Index(a + x, b + y)];
        if (cell.height != height || cell.own || cell.covered) return kConflict;
        if (cell.colour == kHidden) continue;
        if (demanded == kHidden)
          demanded = cell.colour;
        else if (demanded != cell.colour)
          return kConflict;
      }
    return PartColour(shape.kind, demanded);
  }

  static constexpr std::int64_t kWindowSteps = 20000;
  static constexpr std::int32_t kAreaWeight = 16;
  static constexpr std::int32_t kThinWeight = 64 * kAreaWeight;
  static constexpr std::int32_t kTieBonus = 8;
  static constexpr std::int32_t kOrientationBonus = 1;
  static constexpr std::int32_t kJoinBonus = 4 * kAreaWeight;
  static constexpr std::int32_t kMaxJoins = 4;
  static constexpr std::int32_t kRepeatPenalty = 1000;
  static constexpr std::int32_t kAlignedPenalty = kAreaWeight;

  // How many pieces a part of this shape ties together beyond the first.
  std::int32_t Joins(std::int32_t a, std::int32_t b, const Shape& shape) const {
    if (onePiece_) return 0;
    std::array<std::uint32_t, kMaxJoins + 1> seen{};
    std::int32_t count = 0;
    for (std::int32_t x = 0; x < shape.rows; ++x)
      for (std::int32_t y = 0; y < shape.columns; ++y) {
        const std::uint32_t piece = cells_[Index(a + x, b + y)].piece;
        if (std::find(seen.begin(), seen.begin() + count, piece) != seen.begin() + count) continue;
        seen[count++] = piece;
        if (count > kMaxJoins) return kMaxJoins;
      }
    return count - 1;
  }

  // What a shape adds to the bond: ties between parts below, the layer's
  // orientation, and a penalty for repeating the part below exactly.
  std::int32_t Bonus(std::int32_t a, std::int32_t b, const Shape& shape, std::int32_t z,
                     bool alongRows) const {
    std::int32_t bonus = 0;
    if (shape.rows != shape.columns && (shape.rows > shape.columns) == alongRows)
      bonus += kOrientationBonus;
    if (z == 0) return bonus;
    // Tied: a joint of the layer below runs inside the part.
    bool tied = false;
    for (std::int32_t x = a; x < a + shape.rows && !tied; ++x)
      for (std::int32_t y = b; y < b + shape.columns && !tied; ++y) {
        const Cell& cell = cells_[Index(x, y)];
        tied = (cell.jointRight && y + 1 < b + shape.columns) ||
               (cell.jointDown && x + 1 < a + shape.rows);
      }
    if (tied) return bonus + kTieBonus;
    const Beneath& first = beneath_[Index(a, b)];
    if (first.r == a && first.s == b && first.rows == shape.rows && first.columns == shape.columns)
      bonus -= kRepeatPenalty;
    return bonus;
  }

  // How many cells along the part's edge sit where a joint of the layer
  // below runs too: joints that line up from layer to layer leave the wall
  // unbonded there.
  std::int32_t AlignedJoints(std::int32_t a, std::int32_t b, const Shape& shape) const {
    std::int32_t aligned = 0;
    // Only beside cells still open: where this layer's part is already
    // placed there is no choice left to make.
    const std::int32_t a1 = a + shape.rows - 1, b1 = b + shape.columns - 1;
    const auto open = [&](std::int32_t x, std::int32_t y) { return !cells_[Index(x, y)].covered; };
    for (std::int32_t x = a; x <= a1; ++x) {
      if (b > 0 && cells_[Index(x, b - 1)].jointRight && open(x, b - 1)) ++aligned;
      if (cells_[Index(x, b1)].jointRight && open(x, b1 + 1)) ++aligned;
    }
    for (std::int32_t y = b; y <= b1; ++y) {
      if (a > 0 && cells_[Index(a - 1, y)].jointDown && open(a - 1, y)) ++aligned;
      if (cells_[Index(a1, y)].jointDown && open(a1 + 1, y)) ++aligned;
    }
    return aligned;
  }

  BlockSampling sampling_;
  std::int32_t n_;
  ShapeList bricks_, plates_;
  PlanColours colours_;
  PlanSummary pieces_;  // which piece each column's topmost part belongs to
  std::int32_t maxTop_ = 0;
  std::uint64_t partCount_ = 0;
  std::uint64_t nextId_ = 0;  // names parts for the bond checks; never reused
  std::uint64_t layers_ = 0;
  bool onePiece_ = false;  // everything placed so far holds together
  std::array<Column, kMaxColumns> columns_{};
  std::array<Cell, kMaxColumns> cells_{};
  std::array<Beneath, kMaxColumns> beneath_{};
  std::array<std::int32_t, (kInnerSize + 1) * (kInnerSize + 1)> tallBefore_{};  // sums of taller columns
  std::array<std::int32_t, kMaxColumns> distance_{};   // from a taller column, in thin cells
  std::array<std::int32_t, kMaxColumns> thinOrder_{};  // thin cells, nearest first
  std::int32_t thinCount_ = 0;
  std::array<std::int32_t, kMaxColumns> live_{};  // columns still rising, in row order
  std::array<std::int32_t, kMaxColumns> active_{};  // where a part starts in this layer
  std::int32_t activeCount_ = 0;
  std::array<std::array<std::int32_t, kMaxColumns>, 2> upcoming_{};  // the two layers above a course
  std::array<std::int32_t, 2> upcomingCount_{};
  std::array<PlacedPart, kMaxColumns> layer_{};   // the layer's parts, sorted before they go out
  std::array<bool, kMaxColumns> inWindow_{};  // ground parts wholly inside the window
  WindowTiling window_;
  std::int32_t layerCount_ = 0;
  std::int32_t liveCount_ = 0;
};

}  // namespace

PlanCounts PlanBuildReady(const HeightGrid& grid, const TerrainParams& params, ColourRange colours,
                          PlanSink& sink, SaveProgress* progress) {
  const auto planner = std::make_unique<Planner>(grid, params, colours);
  return planner->Run(sink, progress);
}

}  // namespace terrabrick
