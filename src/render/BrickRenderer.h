#pragma once
// The build-ready model drawn as bricks with cairo: every part a box in its
// LDraw colour, its top and its two sides towards the viewer shaded, dark
// lines along its edges and studs on its top, seen as ModelProjection says.
//
// Parts come as the planner sends them, bottom to top. Each is kept as
// cells of one stud by one plate in a ring of a few plate-high slabs of the
// 128 x 128 grid, so memory is fixed whatever the model's height. Cells of
// one stud by one plate seen from above one corner overlap only where one is
// at least as far forward, right and high as the other, so drawing slab
// after slab from the bottom, each in row order, paints every cell after all
// it hides. A slab is drawn for good once the slab above it is complete (its
// tops hidden under the next slab are skipped); the slabs not yet drawn can
// be drawn over a copy of the picture at any time, so a sequence of views of
// a growing model costs no more than the model once.
//
// Baseplates (height 0, at z 0, before any other part) are a thin slab
// under z 0, drawn before the slabs above, with studs where nothing stands.
//
// A booklet's step views: Start on a retained image; per step SetStep(n,
// true), Put the step's parts, then paint the image on the page and
// DrawPending onto the page. A single part (a call-out): Start on the page
// with a projection fitted to the part, Put it, Finish.

#include <cairo.h>

#include <array>
#include <cstdint>
#include <memory>

#include "model/BuildPlan.h"
#include "render/ModelProjection.h"

namespace terrabrick {

// A rectangle of a picture's pixels, x0 <= x < x1 and y0 <= y < y1.
struct PixelBox {
  std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;

  bool Empty() const { return x0 >= x1 || y0 >= y1; }
  void Add(const PixelBox& other);
  // Clipped to a picture of width x height pixels.
  PixelBox Within(std::int32_t width, std::int32_t height) const;
};

class BrickRenderer : public PlanSink {
 public:
  // Rows and columns run -kGridHalf .. kGridHalf - 1 (the block sampling's
  // positions at any block step).
  static constexpr std::int32_t kGridHalf = 64;

  BrickRenderer();  // allocates the ring once; a renderer draws many pictures
  ~BrickRenderer() override;
  BrickRenderer(const BrickRenderer&) = delete;
  BrickRenderer& operator=(const BrickRenderer&) = delete;

  // Starts a picture: slabs drawn for good go to target through projection.
  // Forgets any parts of an unfinished picture.
  void Start(cairo_t* target, const ModelProjection& projection);

  // The parts put from now on belong to this step (0 at Start). With
  // dimEarlier, parts of earlier steps are drawn faded: what was built before.
  void SetStep(std::uint32_t step, bool dimEarlier = false);

  // Layers and parts must come with their bottoms never below an earlier
  // one's, and baseplates at z 0 before anything else; that, a part outside
  // the grid or one of a height other than 0 (a baseplate) to 3 plates throws
  // std::invalid_argument.
  void BeginLayer(std::int32_t z) override;
  void Put(const PlacedPart& part) override;
  void EndLayer(std::int32_t) override {}

  // Draws the slabs not yet drawn for good onto cr (the target or another
  // context with the same coordinates, such as a page over a copy of the
  // target), keeping them: the picture of the model so far.
  void DrawPending(cairo_t* cr) const;
  // The same for the pixels of `within` only, cr being clipped to it: only
  // the cells that reach into it are drawn, so a small change to a large
  // picture costs little.
  void DrawPending(cairo_t* cr, const PixelBox& within) const;

  // The pixels a part changes when it is put: its box, the studs on it and
  // the edge lines round it (what it hides lies behind it).
  PixelBox BoxOf(const PlacedPart& part) const;

  // Draws everything left onto the target: the picture is complete.
  void Finish();

 private:
  struct Cell {
    std::uint8_t flags = 0;  // kOccupied and the part's edges and ends here
    std::uint8_t red = 0, green = 0, blue = 0;
    std::uint32_t step = 0;
  };
  static constexpr std::int32_t kSide = 2 * kGridHalf;
  // The baseplates' slab: below level 0, thinner than a plate.
  static constexpr std::int64_t kBaseplateLevel = -1;
  static constexpr std::int64_t kUnused = kBaseplateLevel - 1;
  static constexpr double kBaseplateThickness = 0.5;  // plates
  struct Slab {
    std::array<Cell, kSide * kSide> cells;
    std::int64_t level = kUnused;  // the plate level it holds
    std::int32_t firstRow = kSide, lastRow = -1, firstColumn = kSide, lastColumn = -1;
    const Cell& At(std::int32_t a, std::int32_t b) const { return cells[a * kSide + b]; }
  };
  // Enough for the slab below the one drawn next and a brick's three above
  // the slab that is still filling.
  static constexpr std::int64_t kRing = 8;

  const Slab* SlabAt(std::int64_t level) const;
  Slab& FillSlab(std::int64_t level);
  void Release(std::int64_t level);
  // Draws for good every slab that parts from level z on can no longer change.
  void Advance(std::int64_t z);
  // Columns first..last of row a whose cells at `level` reach into a box.
  struct ColumnSpan {
    std::int64_t dLo, dHi, tLo, tHi;  // on b - a and on a + b
    bool all = true;
  };
  ColumnSpan SpanWithin(const PixelBox* within, std::int64_t level) const;
  void DrawSlab(cairo_t* cr, std::int64_t level, const PixelBox* within = nullptr) const;
  class Faces;  // fills faces, shade after shade
  void DrawSides(cairo_t* cr, Faces& faces, const Slab& slab, std::int32_t a, std::int32_t b,
                 std::int64_t level) const;
  void DrawTop(cairo_t* cr, Faces& faces, const Cell& cell, std::int32_t a, std::int32_t b,
               std::int64_t level) const;
  void DrawStud(cairo_t* cr, const Cell& cell, std::int32_t a, std::int32_t b,
                std::int64_t level) const;
  // Pixels beyond a face's outline that its edge lines and their
  // antialiasing may touch; without lines, faces filled without
  // antialiasing touch only pixels whose centres they hold.
  double LineReach() const { return detail_ ? lineWidth_ + 2 : 1; }
  ImagePoint At(double a, double b, double z) const {
    return projection_.At(a - kGridHalf, b - kGridHalf, z);
  }

  // The ring's slabs, then the baseplates' slab.
  std::unique_ptr<std::array<Slab, kRing + 1>> ring_;
  cairo_t* target_ = nullptr;
  ModelProjection projection_;
  double lineWidth_ = 1;
  bool detail_ = true;  // edge lines and studs, where the picture is large enough
  std::uint32_t step_ = 0;
  bool dimEarlier_ = false;
  std::int64_t next_ = kBaseplateLevel;  // the next slab to draw for good
  std::int64_t highest_ = -1;  // the highest slab holding a cell
  std::int64_t lastBottom_ = 0;  // parts may not start below this
};

}  // namespace terrabrick
