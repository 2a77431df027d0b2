#include "booklet/BookletPlan.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <memory>
#include <string>

#include "booklet/BookletDrawing.h"
#include "model/LDrawPalette.h"
#include "model/PartCatalogue.h"
#include "terrain/Error.h"

namespace terrabrick {

namespace {

constexpr int kCells = kSectionStuds * kSectionStuds;
constexpr std::int32_t kNone = -1;

const LDrawColour& PaletteColour(std::size_t index) { return LDrawPalette()[index]; }

// The baseplate as a raster of studs: which part covers each, and the fill
// of each (palette index x 2, + 1 for a part placed on an earlier baseplate).
// Drawing goes by runs of studs along the rows, so a page costs about the
// same whatever the parts' sizes: a few operations per colour and row.
class SectionRaster {
 public:
  SectionRaster(const StepFacts& f) : f_(f), sec_(f.footprint.SectionRect(f.section)) {
    owner_.fill(kNone);
    fill_.fill(kNone);
  }

  std::int32_t Width() const { return sec_.a1 - sec_.a0; }
  std::int32_t Height() const { return sec_.d1 - sec_.d0; }
  std::int32_t& Owner(std::int32_t x, std::int32_t y) { return owner_[y * kSectionStuds + x]; }
  std::int32_t& Fill(std::int32_t x, std::int32_t y) { return fill_[y * kSectionStuds + x]; }

  // The part that covers stud (x, y), local to the baseplate; outside it,
  // the inside neighbour's part if that part reaches out there.
  std::int32_t OwnerOrReach(std::int32_t x, std::int32_t y, std::int32_t insideX,
                            std::int32_t insideY) {
    if (x >= 0 && y >= 0 && x < Width() && y < Height()) return Owner(x, y);
    const std::int32_t p = Owner(insideX, insideY);
    if (p == kNone) return kNone;
    const PlanRect& r = f_.rects[p];
    const std::int32_t a = sec_.a0 + x, d = sec_.d0 + y;
    return a >= r.a0 && a < r.a1 && d >= r.d0 && d < r.d1 ? p : kNone;
  }

  bool Own(std::int32_t p) const {
    return f_.footprint.SectionAt(f_.rects[p].a0, f_.rects[p].d0) == f_.section;
  }

 private:
  const StepFacts& f_;
  PlanRect sec_;
  std::array<std::int32_t, kCells> owner_;
  std::array<std::int32_t, kCells> fill_;
};

// Calls run(x, y, length) for each row run of studs where in(x, y) holds.
template <typename In, typename Run>
void ForEachRun(std::int32_t width, std::int32_t height, In in, Run run) {
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width;) {
      if (!in(x, y)) {
        ++x;
        continue;
      }
      std::int32_t end = x + 1;
      while (end < width && in(end, y)) ++end;
      run(x, y, end - x);
      x = end;
    }
}

// Calls block(x, y, width, height) for rectangles of studs where in(x, y)
// holds, each such stud in one: a row's run together with the same run in
// the rows below it. A plan's colours mostly lie in such blocks, and a page's
// size and cost go by the rectangles it holds.
template <typename In, typename Block>
void ForEachBlock(std::int32_t width, std::int32_t height, In in, Block block) {
  std::bitset<kCells> done;  // studs of a block begun in a row above
  const auto sameRun = [&](std::int32_t x, std::int32_t end, std::int32_t y) {
    if ((x > 0 && in(x - 1, y)) || (end < width && in(end, y))) return false;
    for (std::int32_t k = x; k < end; ++k)
      if (!in(k, y)) return false;
    return true;
  };
  ForEachRun(width, height,
             [&](std::int32_t x, std::int32_t y) { return in(x, y) && !done[y * kSectionStuds + x]; },
             [&](std::int32_t x, std::int32_t y, std::int32_t n) {
               std::int32_t rows = 1;
               for (; y + rows < height && sameRun(x, x + n, y + rows); ++rows)
                 for (std::int32_t k = x; k < x + n; ++k) done[(y + rows) * kSectionStuds + k] = true;
               block(x, y, n, rows);
             });
}

// The stud grid's lines, faint then strong, left and top at (left, top).
void StrokeGrid(cairo_t* cr, double left, double top, std::int32_t width, std::int32_t height, double stud) {
  for (const bool strong : {false, true}) {
    const double grey = strong ? 0.55 : 0.82;
    cairo_set_line_width(cr, strong ? 0.7 : 0.25);
    cairo_set_source_rgb(cr, grey, grey, grey);
    for (std::int32_t x = 0; x <= width; ++x)
      if ((x % 4 == 0) == strong) {
        cairo_move_to(cr, left + x * stud, top);
        cairo_line_to(cr, left + x * stud, top + height * stud);
      }
    for (std::int32_t y = 0; y <= height; ++y)
      if ((y % 4 == 0) == strong) {
        cairo_move_to(cr, left, top + y * stud);
        cairo_line_to(cr, left + width * stud, top + y * stud);
      }
    cairo_stroke(cr);
  }
}
}  // namespace

PlanGrids::~PlanGrids() {
  for (const Grid& grid : grids_) cairo_surface_destroy(grid.lines);
}

void PlanGrids::Paint(cairo_t* cr, double left, double top, std::int32_t width, std::int32_t height,
                      double stud) {
  // Room round the lines for their width.
  constexpr double kRim = 1;
  Grid* grid = nullptr;
  for (Grid& g : grids_)
    if (g.lines && g.width == width && g.height == height && g.stud == stud) grid = &g;
  if (!grid) {
    grid = &grids_[next_];
    next_ = (next_ + 1) % grids_.size();
    cairo_surface_destroy(grid->lines);
    const cairo_rectangle_t extent{0, 0, width * stud + 2 * kRim, height * stud + 2 * kRim};
    *grid = {width, height, stud, cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extent)};
    cairo_t* gc = cairo_create(grid->lines);
    StrokeGrid(gc, kRim, kRim, width, height, stud);
    const cairo_status_t status = cairo_status(gc);
    cairo_destroy(gc);
    if (status != CAIRO_STATUS_SUCCESS)
      throw Error(std::string("Cannot draw the plan: ") + cairo_status_to_string(status));
  }
  cairo_save(cr);
  cairo_set_source_surface(cr, grid->lines, left - kRim, top - kRim);
  cairo_paint(cr);
  cairo_restore(cr);
}

bool DrawSectionPlan(cairo_t* cr, const StepFacts& f, double left, double top, double stud,
                     PlanGrids* grids, PartsCount& placed) {
  const Footprint& fp = f.footprint;
  const PlanRect sec = fp.SectionRect(f.section);
  const auto raster = std::make_unique<SectionRaster>(f);
  SectionRaster& R = *raster;
  const std::int32_t W = R.Width(), H = R.Height();
  const auto rect = [&](std::int32_t x, std::int32_t y, std::int32_t n, std::int32_t rows) {
    cairo_rectangle(cr, left + x * stud, top + y * stud, n * stud, rows * stud);
  };

  // What was built before, faded: strongly where its top is this layer's
  // bottom (what the parts stand on), lightly where it is lower.
  std::array<bool, 2 * kMaxPaletteSize> present{};
  for (std::int32_t y = 0; y < H; ++y)
    for (std::int32_t x = 0; x < W; ++x) {
      const std::size_t cell = static_cast<std::size_t>(sec.d0 + y) * fp.rows + sec.a0 + x;
      if (f.top[cell] <= 0) continue;
      const std::int32_t key =
          static_cast<std::int32_t>(CheckedPaletteIndex(f.topColour[cell]) * 2) + (f.top[cell] != f.z);
      R.Fill(x, y) = key;
      present[key] = true;
    }
  for (std::size_t key = 0; key < present.size(); ++key) {
    if (!present[key]) continue;
    const auto k = static_cast<std::int32_t>(key);
    ForEachBlock(W, H, [&](std::int32_t x, std::int32_t y) { return R.Fill(x, y) == k; }, rect);
    SetColour(cr, Faded(ToRgb(PaletteColour(key / 2).rgb), key % 2 ? kLowerFade : kStandOnFade));
    cairo_fill(cr);
  }

  if (grids)
    grids->Paint(cr, left, top, W, H, stud);
  else
    StrokeGrid(cr, left, top, W, H, stud);

  // The parts of the step on this baseplate.
  for (std::int32_t y = 0; y < H; ++y)
    for (std::int32_t x = 0; x < W; ++x) R.Fill(x, y) = kNone;
  present.fill(false);
  const std::uint32_t here = 1u << f.section;
  bool reachesIn = false;
  for (std::size_t p = 0; p < f.parts.size(); ++p) {
    if (!(f.covers[p] & here)) continue;
    const auto index = static_cast<std::int32_t>(p);
    const bool own = R.Own(index);
    const std::size_t colour = CheckedPaletteIndex(f.parts[p].colour);
    if (own) placed.Put(f.parts[p]);
    reachesIn |= !own;
    const std::int32_t key = static_cast<std::int32_t>(colour * 2) + !own;
    present[key] = true;
    const PlanRect& r = f.rects[p];
    for (std::int32_t d = std::max(r.d0, sec.d0); d < std::min(r.d1, sec.d1); ++d)
      for (std::int32_t a = std::max(r.a0, sec.a0); a < std::min(r.a1, sec.a1); ++a) {
        R.Owner(a - sec.a0, d - sec.d0) = index;
        R.Fill(a - sec.a0, d - sec.d0) = key;
      }
  }
  for (std::size_t key = 0; key < present.size(); ++key) {
    if (!present[key]) continue;
    const auto k = static_cast<std::int32_t>(key);
    ForEachBlock(W, H, [&](std::int32_t x, std::int32_t y) { return R.Fill(x, y) == k; }, rect);
    const Rgb colour = ToRgb(PaletteColour(key / 2).rgb);
    SetColour(cr, key % 2 ? Faded(colour, 0.5) : colour);
    cairo_fill(cr);
  }

  // Plates hatched, so that a brick and a plate of one footprint and colour
  // differ at a glance.
  bool plates = false;
  for (std::size_t p = 0; p < f.parts.size(); ++p) {
    if (!(f.covers[p] & here) || kPartKinds[f.parts[p].kind].height != kPlatePlates) continue;
    const PlanRect& r = f.rects[p];
    const std::int32_t a0 = std::max(r.a0, sec.a0), d0 = std::max(r.d0, sec.d0);
    cairo_rectangle(cr, left + (a0 - sec.a0) * stud, top + (d0 - sec.d0) * stud,
                    (std::min(r.a1, sec.a1) - a0) * stud, (std::min(r.d1, sec.d1) - d0) * stud);
    plates = true;
  }
  if (plates) {
    // One fill with a repeating tile of one diagonal: the file holds the
    // tile once a page, not a line per stripe.
    const double t = stud / 2.5;
    const cairo_rectangle_t tileBox{0, 0, t, t};
    cairo_surface_t* tile = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &tileBox);
    cairo_t* tc = cairo_create(tile);
    for (const double k : {-1.0, 0.0, 1.0}) {
      cairo_move_to(tc, k * t, t);
      cairo_line_to(tc, (k + 1) * t, 0);
    }
    cairo_set_source_rgba(tc, 0, 0, 0, 0.3);
    cairo_set_line_width(tc, 0.6);
    cairo_stroke(tc);
    cairo_destroy(tc);
    cairo_pattern_t* hatch = cairo_pattern_create_for_surface(tile);
    cairo_pattern_set_extend(hatch, CAIRO_EXTEND_REPEAT);
    cairo_matrix_t shift;
    cairo_matrix_init_translate(&shift, -left, -top);
    cairo_pattern_set_matrix(hatch, &shift);
    cairo_set_source(cr, hatch);
    cairo_fill(cr);
    cairo_pattern_destroy(hatch);
    cairo_surface_destroy(tile);
  }

  // Outlines where two parts meet or a part ends: solid beside a part placed
  // here, dashed beside one placed earlier only. Where a part goes on past
  // the baseplate's edge there is no line.
  for (const bool dashed : {false, true}) {
    const auto edge = [&](std::int32_t p, std::int32_t q) {
      if (p == q || (p == kNone && q == kNone)) return false;
      const bool solid = (p != kNone && R.Own(p)) || (q != kNone && R.Own(q));
      return dashed != solid;
    };
    // Lines between rows y - 1 and y, then between columns x - 1 and x.
    for (std::int32_t y = 0; y <= H; ++y)
      ForEachRun(W, 1,
                 [&](std::int32_t x, std::int32_t) {
                   const std::int32_t inside = y < H ? y : H - 1;
                   return edge(R.OwnerOrReach(x, y - 1, x, inside), R.OwnerOrReach(x, y, x, inside));
                 },
                 [&](std::int32_t x, std::int32_t, std::int32_t n) {
                   cairo_move_to(cr, left + x * stud, top + y * stud);
                   cairo_line_to(cr, left + (x + n) * stud, top + y * stud);
                 });
    for (std::int32_t x = 0; x <= W; ++x)
      ForEachRun(H, 1,
                 [&](std::int32_t y, std::int32_t) {
                   const std::int32_t inside = x < W ? x : W - 1;
                   return edge(R.OwnerOrReach(x - 1, y, inside, y), R.OwnerOrReach(x, y, inside, y));
                 },
                 [&](std::int32_t y, std::int32_t, std::int32_t n) {
                   cairo_move_to(cr, left + x * stud, top + y * stud);
                   cairo_line_to(cr, left + x * stud, top + (y + n) * stud);
                 });
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_set_line_width(cr, 1.2);
    const double dash[] = {3.0, 2.0};
    cairo_set_dash(cr, dash, dashed ? 2 : 0, 0.0);
    cairo_stroke(cr);
  }
  cairo_set_dash(cr, nullptr, 0, 0.0);

  ForEachRun(W, H, [&](std::int32_t x, std::int32_t y) { return R.Owner(x, y) != kNone; },
             [&](std::int32_t x, std::int32_t y, std::int32_t n) {
               AddStudRow(cr, left + x * stud, top + y * stud, n, stud);
             });
  StrokeStuds(cr, stud);
  return reachesIn;
}

}  // namespace terrabrick
