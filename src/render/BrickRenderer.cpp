#include "render/BrickRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include "model/PartCatalogue.h"
#include "render/BrickShades.h"

namespace terrabrick {

namespace {

// What a cell knows of its part: the cell is one, and which of the part's
// faces it lies on (edges are drawn only there).
enum : std::uint8_t {
  kOccupied = 1,
  kPartTop = 2,       // the part's top slab: its top face
  kPartBottom = 4,    // the part's bottom slab
  kBackRow = 8,       // the part's first row: an edge on the -r side
  kFrontRow = 16,     // its last row: an edge on the +r side
  kBackColumn = 32,   // its first column: an edge on the -s side
  kFrontColumn = 64,  // its last column: an edge on the +s side
};

void SetSource(cairo_t* cr, Shade c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

void AddQuad(cairo_t* cr, ImagePoint p, ImagePoint q, ImagePoint r, ImagePoint s) {
  cairo_move_to(cr, p.x, p.y);
  cairo_line_to(cr, q.x, q.y);
  cairo_line_to(cr, r.x, r.y);
  cairo_line_to(cr, s.x, s.y);
  cairo_close_path(cr);
}

void AddLine(cairo_t* cr, ImagePoint p, ImagePoint q) {
  cairo_move_to(cr, p.x, p.y);
  cairo_line_to(cr, q.x, q.y);
}

// Faces are filled without antialiasing, so that the cells of one face meet
// without a seam; the edge lines over their borders are antialiased, by
// cairo's faster rasteriser (no visible difference at these widths, a third
// less time).
void Fill(cairo_t* cr, Shade c) {
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  SetSource(cr, c);
  cairo_fill(cr);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_FAST);
}

void Stroke(cairo_t* cr, Shade c) {
  SetSource(cr, c);
  cairo_stroke(cr);
}

// Halves of the ellipse of half axes rx, ry round c, as cubic curves (no
// trigonometry per stud). The lower half runs from its left end, where the
// path stands, to its right end; the upper half back.
constexpr double kKappa = 0.5522847498307936;  // 4 (sqrt 2 - 1) / 3

void AddLowerHalf(cairo_t* cr, ImagePoint c, double rx, double ry) {
  cairo_curve_to(cr, c.x - rx, c.y + kKappa * ry, c.x - kKappa * rx, c.y + ry, c.x, c.y + ry);
  cairo_curve_to(cr, c.x + kKappa * rx, c.y + ry, c.x + rx, c.y + kKappa * ry, c.x + rx, c.y);
}

void AddUpperHalf(cairo_t* cr, ImagePoint c, double rx, double ry) {
  cairo_curve_to(cr, c.x + rx, c.y - kKappa * ry, c.x + kKappa * rx, c.y - ry, c.x, c.y - ry);
  cairo_curve_to(cr, c.x - kKappa * rx, c.y - ry, c.x - rx, c.y - kKappa * ry, c.x - rx, c.y);
}

void AddEllipse(cairo_t* cr, ImagePoint c, double rx, double ry) {
  cairo_move_to(cr, c.x - rx, c.y);
  AddLowerHalf(cr, c, rx, ry);
  AddUpperHalf(cr, c, rx, ry);
  cairo_close_path(cr);
}

}  // namespace

// Faces are filled in the order they come. Without edge lines between them,
// faces of one shade that follow each other are one path filled once: all
// wound the same way round and filled without antialiasing, they cover the
// same pixels as one by one, at a fraction of the cost of a small picture's
// many tiny faces. A face that continues the last one (the next cell of a
// row's tops or sides) lengthens it instead: one quadrilateral for the run.
class BrickRenderer::Faces {
 public:
  Faces(cairo_t* cr, bool joined) : cr_(cr), joined_(joined) {
    // Filled without antialiasing, a face lights the pixels whose centres it
    // holds: where user space is the pixels' own, shifted at most, a face
    // between the centres lights none and need not be drawn (a small
    // picture's faces mostly are).
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    sampled_ = joined && m.xx == 1 && m.yy == 1 && m.xy == 0 && m.yx == 0;
    shiftX_ = m.x0, shiftY_ = m.y0;
  }
  ~Faces() { Flush(); }
  Faces(const Faces&) = delete;
  Faces& operator=(const Faces&) = delete;

  // A face with its corners one way round: clockwise on the picture.
  void Add(ImagePoint p, ImagePoint q, ImagePoint r, ImagePoint s, Shade shade) {
    if (sampled_ && !HoldsCentre(p, q, r, s)) return;
    const bool same = last_ && shade.r == shade_.r && shade.g == shade_.g && shade.b == shade_.b;
    if (same && Same(p, face_[1]) && Same(s, face_[2])) {  // on from its q-r side
      face_[1] = q, face_[2] = r;
      return;
    }
    if (same && Same(p, face_[3]) && Same(q, face_[2])) {  // on from its r-s side
      face_[2] = r, face_[3] = s;
      return;
    }
    if (last_) AddQuad(cr_, face_[0], face_[1], face_[2], face_[3]);
    if (last_ && !same) Fill(cr_, shade_);
    face_ = {p, q, r, s};
    shade_ = shade;
    last_ = true;
    if (!joined_) Flush();
  }
  void Flush() {
    if (!last_) return;
    AddQuad(cr_, face_[0], face_[1], face_[2], face_[3]);
    Fill(cr_, shade_);
    last_ = false;
  }

 private:
  static bool Same(ImagePoint a, ImagePoint b) { return a.x == b.x && a.y == b.y; }
  // Whether a pixel centre lies in the face's bounding box, edges and a hair
  // beyond included, both ways.
  bool HoldsCentre(ImagePoint p, ImagePoint q, ImagePoint r, ImagePoint s) const {
    constexpr double kHair = 1e-6;
    const auto any = [](double a, double b, double c, double d, double shift) {
      const double lo = std::min({a, b, c, d}) + shift - 0.5 - kHair;
      const double hi = std::max({a, b, c, d}) + shift - 0.5 + kHair;
      return std::floor(hi) >= std::ceil(lo);
    };
    return any(p.x, q.x, r.x, s.x, shiftX_) && any(p.y, q.y, r.y, s.y, shiftY_);
  }

  cairo_t* cr_;
  bool joined_;
  bool sampled_;
  double shiftX_, shiftY_;
  bool last_ = false;  // a face is held, and the path holds faces of its shade
  std::array<ImagePoint, 4> face_{};
  Shade shade_{};
};

BrickRenderer::BrickRenderer() : ring_(std::make_unique<std::array<Slab, kRing + 1>>()) {}

BrickRenderer::~BrickRenderer() = default;

void BrickRenderer::Start(cairo_t* target, const ModelProjection& projection) {
  for (Slab& slab : *ring_) Release(slab.level);
  target_ = target;
  projection_ = projection;
  lineWidth_ = std::clamp(0.06 * projection.unit, 0.3, 2.0);
  // Below this a plate is under 1.5 pixels tall and a stud under 3 across:
  // edge lines would cover the faces and studs would be specks.
  detail_ = projection.unit >= 3;
  step_ = 0;
  dimEarlier_ = false;
  next_ = kBaseplateLevel;
  highest_ = -1;
  lastBottom_ = 0;
}

void BrickRenderer::SetStep(std::uint32_t step, bool dimEarlier) {
  step_ = step;
  dimEarlier_ = dimEarlier;
}

namespace {
constexpr std::size_t RingIndex(std::int64_t level, std::int64_t ring) {
  return static_cast<std::size_t>(level < 0 ? ring : level % ring);
}
}  // namespace

const BrickRenderer::Slab* BrickRenderer::SlabAt(std::int64_t level) const {
  if (level < kBaseplateLevel) return nullptr;
  const Slab& slab = (*ring_)[RingIndex(level, kRing)];
  return slab.level == level ? &slab : nullptr;
}

BrickRenderer::Slab& BrickRenderer::FillSlab(std::int64_t level) {
  Slab& slab = (*ring_)[RingIndex(level, kRing)];
  // Advance keeps every slab still needed within kRing levels of this one.
  if (slab.level != level) {
    Release(slab.level);
    slab.level = level;
  }
  return slab;
}

void BrickRenderer::Release(std::int64_t level) {
  if (level < kBaseplateLevel) return;
  Slab& slab = (*ring_)[RingIndex(level, kRing)];
  if (slab.level != level) return;
  for (std::int32_t a = slab.firstRow; a <= slab.lastRow; ++a)
    std::fill_n(slab.cells.begin() + a * kSide + slab.firstColumn,
                slab.lastColumn - slab.firstColumn + 1, Cell{});
  slab.level = kUnused;
  slab.firstRow = slab.firstColumn = kSide;
  slab.lastRow = slab.lastColumn = -1;
}

void BrickRenderer::Advance(std::int64_t z) {
  if (z < lastBottom_) throw std::invalid_argument("parts must come bottom to top");
  lastBottom_ = z;
  // A slab is final once all parts starting at or below it are in, and its
  // tops are known once the slab above is final too.
  for (; next_ <= z - 2 && next_ <= highest_ + 1; ++next_) {
    DrawSlab(target_, next_);
    Release(next_ - 1);
  }
  // Empty levels below the new part need no drawing.
  if (next_ < z - 1) next_ = z - 1;
}

// The baseplates' layer lies below z 0; their parts stand at z 0.
void BrickRenderer::BeginLayer(std::int32_t z) { Advance(std::max(z, 0)); }

void BrickRenderer::Put(const PlacedPart& part) {
  if (part.kind >= kPartKinds.size()) throw std::invalid_argument("unknown part kind");
  const std::int32_t height = kPartKinds[part.kind].height;
  const std::int64_t a0 = std::int64_t{part.r} + kGridHalf, b0 = std::int64_t{part.s} + kGridHalf;
  if (height == 0 && (part.z != 0 || highest_ >= 0))
    throw std::invalid_argument("baseplates come first, at z 0");
  if (height < 0 || height > kBrickPlates || part.rows < 1 || part.columns < 1 || a0 < 0 ||
      b0 < 0 || a0 + part.rows > kSide || b0 + part.columns > kSide || part.z < 0)
    throw std::invalid_argument("a part outside the grid");
  // A baseplate fills the slab below level 0.
  const std::int64_t z = height == 0 ? kBaseplateLevel : std::int64_t{part.z};
  Advance(std::max<std::int64_t>(z, 0));
  const Colour colour = PartColour(part.colour);
  const std::int32_t a1 = static_cast<std::int32_t>(a0) + part.rows - 1;
  const std::int32_t b1 = static_cast<std::int32_t>(b0) + part.columns - 1;
  const std::int64_t levels = std::max(height, 1);
  for (std::int64_t level = z; level < z + levels; ++level) {
    Slab& slab = FillSlab(level);
    std::uint8_t ends = kOccupied;
    if (level == z) ends |= kPartBottom;
    if (level == z + levels - 1) ends |= kPartTop;
    for (std::int32_t a = static_cast<std::int32_t>(a0); a <= a1; ++a) {
      for (std::int32_t b = static_cast<std::int32_t>(b0); b <= b1; ++b) {
        std::uint8_t flags = ends;
        if (a == a0) flags |= kBackRow;
        if (a == a1) flags |= kFrontRow;
        if (b == b0) flags |= kBackColumn;
        if (b == b1) flags |= kFrontColumn;
        slab.cells[a * kSide + b] = {flags, static_cast<std::uint8_t>(Red(colour)),
                                     static_cast<std::uint8_t>(Green(colour)),
                                     static_cast<std::uint8_t>(Blue(colour)), step_};
      }
    }
    slab.firstRow = std::min(slab.firstRow, static_cast<std::int32_t>(a0));
    slab.lastRow = std::max(slab.lastRow, a1);
    slab.firstColumn = std::min(slab.firstColumn, static_cast<std::int32_t>(b0));
    slab.lastColumn = std::max(slab.lastColumn, b1);
  }
  highest_ = std::max(highest_, z + levels - 1);
}

void BrickRenderer::DrawPending(cairo_t* cr) const {
  for (std::int64_t level = next_; level <= highest_ + 1; ++level) DrawSlab(cr, level);
}

void BrickRenderer::DrawPending(cairo_t* cr, const PixelBox& within) const {
  if (within.Empty()) return;
  for (std::int64_t level = next_; level <= highest_ + 1; ++level) DrawSlab(cr, level, &within);
}

namespace {
// A pixel position far outside any picture, as a whole number that fits.
std::int32_t ToPixel(double x) { return static_cast<std::int32_t>(std::clamp(x, -1e9, 1e9)); }
std::int64_t ToCells(double x) { return static_cast<std::int64_t>(std::clamp(x, -1e6, 1e6)); }
}  // namespace

void PixelBox::Add(const PixelBox& other) {
  if (other.Empty()) return;
  if (Empty()) {
    *this = other;
    return;
  }
  x0 = std::min(x0, other.x0), y0 = std::min(y0, other.y0);
  x1 = std::max(x1, other.x1), y1 = std::max(y1, other.y1);
}

PixelBox PixelBox::Within(std::int32_t width, std::int32_t height) const {
  return {std::max(x0, 0), std::max(y0, 0), std::min(x1, width), std::min(y1, height)};
}

// Half a plate: a stud's height, and the baseplates' slab's depth below z 0.
constexpr double kHalfPlate = 0.5;
static_assert(kStudRise == kPlateRise * kHalfPlate);

PixelBox BrickRenderer::BoxOf(const PlacedPart& part) const {
  const std::int32_t height = part.kind < kPartKinds.size() ? kPartKinds[part.kind].height : kBrickPlates;
  const double z0 = height == 0 ? -kBaseplateThickness : part.z;
  const double z1 = height == 0 ? 0 : static_cast<double>(part.z) + height;
  const double r0 = part.r, r1 = r0 + part.rows, s0 = part.s, s1 = s0 + part.columns;
  const double reach = LineReach();
  const ImagePoint left = projection_.At(r1, s0, 0), right = projection_.At(r0, s1, 0);
  const ImagePoint top = projection_.At(r0, s0, z1 + kHalfPlate), bottom = projection_.At(r1, s1, z0);
  return {ToPixel(std::floor(left.x - reach)), ToPixel(std::floor(top.y - reach)),
          ToPixel(std::ceil(right.x + reach)) + 1, ToPixel(std::ceil(bottom.y + reach)) + 1};
}

// A cell at row a, column b of a slab covers b - a - 1 .. b - a + 1 across
// (s - r), and (a + b) / 2 .. (a + b) / 2 + 1 down less its height, which
// with the studs on it and under it and the baseplates' depth lies within
// level - 1/2 .. level + 3/2. Bounds on b - a and on a + b follow from the
// box, a cell of slack either side.
BrickRenderer::ColumnSpan BrickRenderer::SpanWithin(const PixelBox* within, std::int64_t level) const {
  const double u = projection_.unit;
  if (!within || !(u > 0)) return {};
  const double reach = LineReach(), z = static_cast<double>(level);
  const double across0 = (within->x0 - reach - projection_.originX) / u;
  const double across1 = (within->x1 + reach - projection_.originX) / u;
  const double down0 = (within->y0 - reach - projection_.originY) / u;
  const double down1 = (within->y1 + reach - projection_.originY) / u;
  return {ToCells(std::floor(across0)) - 2, ToCells(std::ceil(across1)) + 2,
          ToCells(std::floor(2 * (down0 + (z - kHalfPlate) * kPlateRise - 1))) + 2 * kGridHalf - 1,
          ToCells(std::ceil(2 * (down1 + (z + 1 + kHalfPlate) * kPlateRise))) + 2 * kGridHalf + 1, false};
}

void BrickRenderer::Finish() {
  for (; next_ <= highest_ + 1; ++next_) {
    DrawSlab(target_, next_);
    Release(next_ - 1);
  }
}

// One slab, from the back row to the front: the sides of its cells and the
// studs standing in it on the tops of the slab below, then its tops, which
// nothing else in the slab can hide.
void BrickRenderer::DrawSlab(cairo_t* cr, std::int64_t level, const PixelBox* within) const {
  const Slab* here = SlabAt(level);
  const Slab* below = SlabAt(level - 1);
  if (!here && !below) return;
  const Slab* above = SlabAt(level + 1);
  cairo_save(cr);
  cairo_set_line_width(cr, lineWidth_);
  // Square caps close the corners where separate edge lines meet, without
  // the cost of round ones.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
  std::int32_t firstRow = kSide, lastRow = -1, firstColumn = kSide, lastColumn = -1;
  for (const Slab* slab : {here, below}) {
    if (!slab) continue;
    firstRow = std::min(firstRow, slab->firstRow);
    lastRow = std::max(lastRow, slab->lastRow);
    firstColumn = std::min(firstColumn, slab->firstColumn);
    lastColumn = std::max(lastColumn, slab->lastColumn);
  }
  const ColumnSpan span = SpanWithin(within, level);
  // Row a's columns from..to that reach into the box.
  const auto columns = [&span](std::int32_t a, std::int32_t from, std::int32_t to) {
    if (span.all) return std::pair{from, to};
    return std::pair{static_cast<std::int32_t>(std::max({std::int64_t{from}, a + span.dLo, span.tLo - a})),
                     static_cast<std::int32_t>(std::min({std::int64_t{to}, a + span.dHi, span.tHi - a}))};
  };
  Faces faces(cr, !detail_);
  for (std::int32_t a = firstRow; a <= lastRow; ++a) {
    const auto [from, to] = columns(a, firstColumn, lastColumn);
    for (std::int32_t b = from; b <= to; ++b) {
      if (here && here->At(a, b).flags)
        DrawSides(cr, faces, *here, a, b, level);
      else if (detail_ && below && below->At(a, b).flags)
        DrawStud(cr, below->At(a, b), a, b, level);
    }
  }
  if (here) {
    for (std::int32_t a = here->firstRow; a <= here->lastRow; ++a) {
      const auto [from, to] = columns(a, here->firstColumn, here->lastColumn);
      for (std::int32_t b = from; b <= to; ++b) {
        const Cell& cell = here->At(a, b);
        if ((cell.flags & kPartTop) && !(above && above->At(a, b).flags))
          DrawTop(cr, faces, cell, a, b, level);
      }
    }
  }
  faces.Flush();
  cairo_restore(cr);
}


void BrickRenderer::DrawSides(cairo_t* cr, Faces& faces, const Slab& slab, std::int32_t a, std::int32_t b,
                              std::int64_t level) const {
  const Cell& cell = slab.At(a, b);
  // A side against another cell of the slab is hidden by it.
  const bool leftOpen = a + 1 == kSide || !slab.At(a + 1, b).flags;
  const bool rightOpen = b + 1 == kSide || !slab.At(a, b + 1).flags;
  if (!leftOpen && !rightOpen) return;
  const BrickShades shades =
      ShadesOf(MakeColour(cell.red, cell.green, cell.blue), dimEarlier_ && cell.step < step_);
  const double z1 = static_cast<double>(level) + 1;
  const double z0 = level == kBaseplateLevel ? z1 - kBaseplateThickness : z1 - 1;
  const ImagePoint front0 = At(a + 1, b + 1, z0), front1 = At(a + 1, b + 1, z1);
  const ImagePoint left0 = At(a + 1, b, z0), left1 = At(a + 1, b, z1);
  const ImagePoint right0 = At(a, b + 1, z0), right1 = At(a, b + 1, z1);
  // The two sides of a box do not overlap: both fills, then their edges at once.
  if (leftOpen) faces.Add(left0, left1, front1, front0, shades.left);
  if (rightOpen) faces.Add(right0, front0, front1, right1, shades.right);
  if (!detail_) return;
  const std::uint8_t f = cell.flags;
  bool lines = false;
  const auto line = [&](bool edge, ImagePoint p, ImagePoint q) {
    if (!edge) return;
    AddLine(cr, p, q);
    lines = true;
  };
  if (leftOpen) {
    line(f & kPartBottom, left0, front0);
    line(f & kPartTop, left1, front1);
    line(f & kBackColumn, left0, left1);
  }
  if (rightOpen) {
    line(f & kPartBottom, right0, front0);
    line(f & kPartTop, right1, front1);
    line(f & kBackRow, right0, right1);
  }
  line((leftOpen && (f & kFrontColumn)) || (rightOpen && (f & kFrontRow)), front0, front1);
  if (lines) Stroke(cr, shades.edge);
}

void BrickRenderer::DrawTop(cairo_t* cr, Faces& faces, const Cell& cell, std::int32_t a, std::int32_t b,
                            std::int64_t level) const {
  const BrickShades shades =
      ShadesOf(MakeColour(cell.red, cell.green, cell.blue), dimEarlier_ && cell.step < step_);
  const double z = static_cast<double>(level) + 1;
  const ImagePoint back = At(a, b, z), right = At(a, b + 1, z), front = At(a + 1, b + 1, z),
                   left = At(a + 1, b, z);
  faces.Add(back, right, front, left, shades.top);
  if (!detail_) return;
  if (cell.flags & kBackRow) AddLine(cr, back, right);
  if (cell.flags & kFrontRow) AddLine(cr, left, front);
  if (cell.flags & kBackColumn) AddLine(cr, back, left);
  if (cell.flags & kFrontColumn) AddLine(cr, right, front);
  Stroke(cr, shades.edge);
}

// A stud on the cell of the slab below: a short upright cylinder, its side
// in the left side's shade and its top in the top's.
void BrickRenderer::DrawStud(cairo_t* cr, const Cell& cell, std::int32_t a, std::int32_t b,
                             std::int64_t level) const {
  const BrickShades shades =
      ShadesOf(MakeColour(cell.red, cell.green, cell.blue), dimEarlier_ && cell.step < step_);
  const ImagePoint base = At(a + 0.5, b + 0.5, static_cast<double>(level));
  const double rx = kStudRadius * projection_.unit, ry = rx / 2;
  const double rise = kStudRise * projection_.unit;
  const ImagePoint top{base.x, base.y - rise};
  const auto addSide = [&] {
    cairo_move_to(cr, base.x - rx, top.y);
    cairo_line_to(cr, base.x - rx, base.y);
    AddLowerHalf(cr, base, rx, ry);
    cairo_line_to(cr, base.x + rx, top.y);
  };
  addSide();
  cairo_close_path(cr);
  Fill(cr, shades.left);
  AddEllipse(cr, top, rx, ry);
  Fill(cr, shades.top);
  addSide();
  AddEllipse(cr, top, rx, ry);
  Stroke(cr, shades.edge);
}

}  // namespace terrabrick
