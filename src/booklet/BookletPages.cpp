#include "booklet/BookletPages.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "booklet/BookletDrawing.h"
#include "booklet/BookletTally.h"
#include "model/Baseplates.h"
#include "model/PartCatalogue.h"

namespace terrabrick {

namespace {

constexpr double kMargin = 28.0;
constexpr double kFooter = 20.0;  // room for the page number
constexpr double kPlanTop = kMargin + 58.0;
constexpr double kPlanLeft = kMargin + 20.0;
constexpr double kGap = 22.0;
constexpr double kKeyCell = 11.0;  // a section on the key map
constexpr double kSmallest = 7.0;  // no text is smaller, in points
constexpr const char* kFont = "DejaVu Sans";

// A list entry at scale 1: the part's picture, then its count, name and colour.
constexpr double kEntryWidth = 134.0;
constexpr double kEntryHeight = 40.0;
// Shrunk, an entry keeps room for its text at the smallest size: the lines
// below the count, and most names beside a small picture.
constexpr double kLeastEntryWidth = 96.0;
constexpr double kLeastEntryHeight = 31.0;
// The step's view gives way to a crowded call-out, down to this share of its
// height; below it the view is left out (only a step of many kinds of parts,
// a whole layer, comes to that).
constexpr double kLeastViewShare = 0.35;
constexpr double kEntryPicture = 42.0;
constexpr double kPictureStud = 9.0;  // the largest a call-out draws a stud, at scale 1
// The inventory's entries and colour headings.
constexpr double kInventoryScale = 1.15;
constexpr double kHeading = 22.0;

std::string Thousands(std::uint64_t n) {
  std::string digits = std::to_string(n), out;
  for (std::size_t k = 0; k < digits.size(); ++k) {
    if (k > 0 && (digits.size() - k) % 3 == 0) out += ',';
    out += digits[k];
  }
  return out;
}

std::string Printf(const char* format, auto... values) {
  char text[256];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

// The plan's scale: 32 studs in the height the page leaves below the header.
double PlanStud(PageSize page) {
  const double room = page.height - kPlanTop - kMargin - kFooter;
  return std::floor(room / kSectionStuds * 2) / 2;
}

// The column beside the plan: the model so far at its top, then the parts.
struct Box {
  double x, y, width, height;
};
Box SideColumn(PageSize page) {
  const double x = kPlanLeft + kSectionStuds * PlanStud(page) + kGap;
  return {x, kMargin, page.width - kMargin - x, page.height - 2 * kMargin - kFooter};
}
Box ViewBox(PageSize page) {
  const Box side = SideColumn(page);
  return {side.x, side.y, side.width, std::round(side.width * 0.62)};
}

const LDrawColour& PaletteColour(std::size_t index) { return LDrawPalette()[index]; }

std::string ColourLabel(const LDrawColour& colour) {
  return std::string(colour.name) + " (" + std::to_string(colour.code) + ")";
}

// How far apart two colours look, weighted for the eye ("redmean").
double ColourDistance(std::uint32_t a, std::uint32_t b) {
  const Rgb p = ToRgb(a), q = ToRgb(b);
  const double mean = (p.r + q.r) / 2 * 255;
  const double dr = (p.r - q.r) * 255, dg = (p.g - q.g) * 255, db = (p.b - q.b) * 255;
  return std::sqrt((2 + mean / 256) * dr * dr + 4 * dg * dg + (2 + (255 - mean) / 256) * db * db);
}

// Apart by less than this, two colours are hard to tell in print (White and
// Very Light Bluish Grey are 132 apart, Light Grey and Light Bluish Grey 31).
constexpr double kAlike = 150.0;

struct GridFit {
  int columns, rows;
  double scale;
  double width, height;  // of an entry
};

// The fewest columns that hold count entries in the box at the scale, the
// entries shrunk only when even the widest layout would not hold them.
GridFit FitEntries(std::size_t count, double width, double height, double scale) {
  for (int columns = 1;; ++columns) {
    const double s = std::min(scale, width / (columns * kEntryWidth));
    const double w = std::max(kEntryWidth * s, kLeastEntryWidth);
    const double h = std::max(kEntryHeight * s, kLeastEntryHeight);
    const int rows = std::max(1, static_cast<int>(height / h));
    if (static_cast<std::size_t>(columns) * rows >= count || (columns + 1) * kLeastEntryWidth > width)
      return {columns, rows, s, w, h};
  }
}

// The inventory's layout, page by page: a heading per colour, then its parts
// in rows. Calls heading(page, colour, y) and entry(page, kind, colour,
// count, x, y); returns the pages.
template <typename Heading, typename Entry>
int LayOutInventory(PageSize page, const PartsCount& parts, Heading heading, Entry entry) {
  const double top = kMargin + 50, bottom = page.height - kMargin - kFooter;
  const double w = kEntryWidth * kInventoryScale, h = kEntryHeight * kInventoryScale;
  const int columns = std::max(1, static_cast<int>((page.width - 2 * kMargin) / w));
  int pageIndex = 0;
  double y = top;
  const auto palette = LDrawPalette();
  for (std::size_t c = 0; c < palette.size(); ++c) {
    int n = 0;
    for (std::size_t kind = 0; kind < kPartKinds.size(); ++kind) {
      const std::uint64_t count = parts.Count(kind, c);
      if (count == 0) continue;
      if (n % columns == 0) {
        const double need = (n == 0 ? kHeading : 0) + h;
        if (y + need > bottom) {
          ++pageIndex;
          y = top;
        }
        if (n == 0) {
          heading(pageIndex, c, y);
          y += kHeading;
        }
        y += h;
      }
      entry(pageIndex, kind, c, count, kMargin + n % columns * w, y - h);
      ++n;
    }
  }
  return pageIndex + 1;
}

}  // namespace

ColourSet AlikeColours(const PartsCount& parts) {
  const auto palette = LDrawPalette();
  std::array<std::uint64_t, kMaxPaletteSize> used{};
  for (std::size_t kind = 0; kind < kPartKinds.size(); ++kind)
    for (std::size_t c = 0; c < palette.size(); ++c) used[c] += parts.Count(kind, c);
  // The commonest of colours that look alike goes unnamed: every other is named.
  ColourSet named;
  for (std::size_t a = 0; a < palette.size(); ++a)
    for (std::size_t b = 0; b < palette.size() && used[a] > 0; ++b)
      if (b != a && used[b] > 0 && ColourDistance(palette[a].rgb, palette[b].rgb) < kAlike &&
          (used[b] > used[a] || (used[b] == used[a] && b < a)))
        named.set(a);
  return named;
}

BookletPages::BookletPages(PdfDocument& pdf)
    : pdf_(pdf),
      cr_(pdf.Context()),
      regular_(cairo_toy_font_face_create(kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL)),
      bold_(cairo_toy_font_face_create(kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD)),
      coverRenderer_(std::make_unique<BrickRenderer>()) {}

BookletPages::~BookletPages() {
  cairo_font_face_destroy(regular_);
  cairo_font_face_destroy(bold_);
}

int BookletPages::InventoryPages(PageSize page, const PartsCount& parts) {
  return LayOutInventory(page, parts, [](int, std::size_t, double) {},
                         [](int, std::size_t, std::size_t, std::uint64_t, double, double) {});
}

void BookletPages::Text(double x, double y, const char* text, double size, bool bold,
                        double align) {
  cairo_set_font_face(cr_, bold ? bold_ : regular_);
  cairo_set_font_size(cr_, std::max(size, kSmallest));
  if (align != 0.0) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr_, text, &extents);
    x -= align * extents.x_advance;
  }
  cairo_move_to(cr_, x, y);
  cairo_show_text(cr_, text);
}

void BookletPages::Title(const char* title, const char* subtitle) {
  cairo_set_source_rgb(cr_, 0, 0, 0);
  Text(kMargin, kMargin + 14, title, 17, true);
  cairo_set_source_rgb(cr_, 0.3, 0.3, 0.3);
  if (*subtitle) Text(kMargin, kMargin + 32, subtitle, 10);
}

void BookletPages::EndPage() {
  ++page_;
  const PageSize page = pdf_.Page();
  cairo_set_source_rgb(cr_, 0.3, 0.3, 0.3);
  Text(page.width / 2, page.height - kMargin + 6,
       Printf("Page %d of %d", page_, pages_).c_str(), 9, false, 0.5);
  pdf_.ShowPage();
}

void BookletPages::Cover(const CoverFacts& f) {
  const PageSize page = pdf_.Page();
  alike_ = AlikeColours(f.parts);
  Title("Building instructions", "A terrabrick landscape, built from bricks and plates layer by layer");

  // The model as it will stand, measured first so that it fills its box.
  ExtentSink extent;
  f.replay(extent);
  const double boxTop = kMargin + 50, boxHeight = page.height - boxTop - kMargin - kFooter;
  const double boxWidth = std::round(page.width * 0.58);
  {
    const auto picture = std::make_unique<ModelImage>(extent.Extent(), boxWidth, boxHeight, 1.5);
    coverRenderer_->Start(picture->Context(), picture->Projection());
    f.replay(*coverRenderer_);
    coverRenderer_->Finish();
    picture->Name("cover");
    picture->Paint(cr_, kMargin, boxTop);
  }
  const Box view = ViewBox(page);
  view_ = std::make_unique<StepView>(extent.Extent(), view.width, view.height);

  const TerrainParams& p = f.settings.params;
  const Footprint& fp = f.footprint;
  // A real place names its source where a generated one has its generator's
  // inputs: a digest is long, so it is cut into pieces.
  struct Line {
    std::string name, value;
    double size = 11;
  };
  std::vector<Line> lines;
  if (f.settings.source.empty()) {
    lines = {{"Seed", f.settings.seedText},
             {"Smoothness", f.settings.smoothnessText},
             {"Addition", f.settings.addition ? "on" : "off"}};
  } else {
    for (const auto& [name, value] : f.settings.source) {
      constexpr std::size_t kPiece = 26;
      for (std::size_t at = 0; at < value.size(); at += kPiece)
        lines.push_back({at == 0 ? name : "", value.substr(at, kPiece), 8});
    }
  }
  lines.insert(lines.end(), {
      {"Quarter turns", std::to_string(f.settings.quarterTurns)},
      {"Water level", std::to_string(p.WaterLevel())},
      {"Sand width", std::to_string(p.SandWidth())},
      {"Divisor", Printf("%.7g", p.Divisor())},
      {"Steepness", std::to_string(p.Steepness())},
      {"Block size", Printf("%d cells (position %d)", p.BlockStep(), p.BlockPosition())},
      {"", ""},
      {"Footprint", Printf("%d x %d studs", fp.Across(), fp.Down())},
      {"Baseplates", Printf("%d x %d of 32 x 32 studs", fp.SectionsAcross(), fp.SectionsDown())},
      {"Parts", Thousands(f.parts.Total())},
      {"Lots", Thousands(static_cast<std::uint64_t>(f.parts.Lots()))},
      {"Layers", Thousands(static_cast<std::uint64_t>(f.layers))},
      {"Steps", Thousands(static_cast<std::uint64_t>(f.steps))},
      {"Pages", Thousands(static_cast<std::uint64_t>(f.pages))},
  });
  const double x = kMargin + boxWidth + 20;
  double y = boxTop + 20;
  for (const Line& line : lines) {
    if (!line.value.empty()) {
      cairo_set_source_rgb(cr_, 0.3, 0.3, 0.3);
      Text(x, y, line.name.c_str(), line.size);
      cairo_set_source_rgb(cr_, 0, 0, 0);
      Text(x + 90, y, line.value.c_str(), line.size, true);
    }
    y += line.size < 11 ? 12 : 19;
  }
  cairo_set_source_rgb(cr_, 0.3, 0.3, 0.3);
  Text(x, y + 10, "Step 1 lays the baseplates; each layer then", 9);
  Text(x, y + 23, "takes small steps, baseplate by baseplate.", 9);
  Text(x, y + 36, "The plans show the model from above as the", 9);
  Text(x, y + 49, "map view does. The inventory is at the end.", 9);
  EndPage();
}

void BookletPages::Lay(const PlacedPart& part) {
  if (view_) view_->Lay(part);
}

void BookletPages::Entry(double x, double y, double scale, std::size_t kind,
                         std::size_t colourIndex, std::uint64_t count, double room) {
  const PartKind& part = kPartKinds[kind];
  const LDrawColour& colour = PaletteColour(colourIndex);
  // The text at its sizes, never below the smallest, lines never overlapping.
  const double countSize = std::max(12 * scale, 9.0), small = std::max(7 * scale, kSmallest);
  const double width = std::max(kEntryWidth * scale, kLeastEntryWidth);
  const double h = std::max(kEntryHeight * scale, kLeastEntryHeight);
  const double textWidth = std::max(86 * scale, kLeastEntryWidth - 24);
  const double picture = width - textWidth - 4 * scale;
  partPictures_.Draw(cr_, kind, colour.code, x, y + 2 * scale, picture, h - 4 * scale,
                     kPictureStud * scale);
  const double textX = x + picture + 4 * scale;
  // Kept to its cell, or the room beside it: a long colour name at its
  // smallest is cut rather than run into the next entry.
  cairo_save(cr_);
  cairo_rectangle(cr_, x, y, std::max(width, room) - 2, h);
  cairo_clip(cr_);
  const double line1 = y + countSize + 1, line2 = line1 + small + 3, line3 = line2 + small + 2;
  cairo_set_source_rgb(cr_, 0, 0, 0);
  Text(textX, line1, Printf("%sx", Thousands(count).c_str()).c_str(), countSize, true);
  cairo_set_source_rgb(cr_, 0.2, 0.2, 0.2);
  Text(textX, line2, (std::string(part.description) + " \u00b7 " + part.id).c_str(), small);
  // The code first: where a long name is cut, what tells the colour stays.
  Text(textX, line3, ("(" + std::to_string(colour.code) + ") " + colour.name).c_str(), small);
  cairo_restore(cr_);
}

void BookletPages::PlanCodes(const StepFacts& f, double left, double top, double stud) {
  const PlanRect sec = f.footprint.SectionRect(f.section);
  for (std::size_t p = 0; p < f.parts.size(); ++p) {
    const PlanRect& r = f.rects[p];
    if (f.footprint.SectionAt(r.a0, r.d0) != f.section) continue;
    const std::size_t colour = CheckedPaletteIndex(f.parts[p].colour);
    if (!alike_[colour]) continue;
    const std::string code = std::to_string(PaletteColour(colour).code);
    // Centred on the part's first stud, on a white label over the studs.
    const double cx = left + (r.a0 - sec.a0 + 0.5) * stud, cy = top + (r.d0 - sec.d0 + 0.5) * stud;
    const double w = 4.6 * static_cast<double>(code.size()) + 2;
    cairo_rectangle(cr_, cx - w / 2, cy - 4.5, w, 9);
    cairo_set_source_rgb(cr_, 1, 1, 1);
    cairo_fill_preserve(cr_);
    cairo_set_source_rgb(cr_, 0.1, 0.1, 0.1);
    cairo_set_line_width(cr_, 0.5);
    cairo_stroke(cr_);
    Text(cx, cy + 2.6, code.c_str(), kSmallest, true, 0.5);
  }
}

void BookletPages::Step(const StepFacts& f) {
  if (f.section < 0) return BaseplatesStep(f);
  const PageSize page = pdf_.Page();
  const Footprint& fp = f.footprint;
  const PlanRect sec = fp.SectionRect(f.section);
  const double stud = PlanStud(page);

  StepHeading(f, fp.Sections() > 1 ? Printf("Bottoms %d plates up  \u00b7  baseplate %d of %d", f.z,
                                            f.section + 1, fp.Sections())
                                   : Printf("Bottoms %d plates up", f.z));

  stepParts_ = PartsCount();
  const bool reachesIn = DrawSectionPlan(cr_, f, kPlanLeft, kPlanTop, stud, &planGrids_, stepParts_);
  PlanCodes(f, kPlanLeft, kPlanTop, stud);
  cairo_set_source_rgb(cr_, 0.2, 0.2, 0.2);
  for (std::int32_t a = sec.a0; a < sec.a1; a += 4)
    Text(kPlanLeft + (a - sec.a0 + 0.5) * stud, kPlanTop - 5, std::to_string(a + 1).c_str(), 7.5,
         false, 0.5);
  for (std::int32_t d = sec.d0; d < sec.d1; d += 4)
    Text(kPlanLeft - 4, kPlanTop + (d - sec.d0 + 0.5) * stud + 2.6, std::to_string(d + 1).c_str(),
         7.5, false, 1.0);

  // The view, as tall as the call-out leaves room for; under it which
  // baseplate this is, then the parts to place.
  const Box side = SideColumn(page);
  const Box view = ViewBox(page);
  const double keyHeight = fp.Sections() > 1 ? std::max(fp.SectionsDown() * kKeyCell, 24.0) + 10 : 0;
  const int notes = 1 + (reachesIn ? 1 : 0) + (f.z > 0 ? 1 : 0) + (alike_.any() ? 1 : 0);
  // The call-out's height with the view left out: the column less the key,
  // the heading, the notes and the gaps between them.
  const double room = side.height - keyHeight - 16 - notes * 10 - 14;
  const int widest = std::max(1, static_cast<int>(side.width / kLeastEntryWidth));
  const double needed = std::ceil(static_cast<double>(stepParts_.Lots()) / widest) * kLeastEntryHeight + 1;
  const GridFit atFullView = FitEntries(stepParts_.Lots(), side.width, room - view.height, 1.0);
  const double viewScale =
      static_cast<std::size_t>(atFullView.rows) * atFullView.columns >= stepParts_.Lots()
          ? 1.0
          : std::clamp((room - needed) / view.height, 0.0, 1.0);
  const double shown = viewScale >= kLeastViewShare ? viewScale : 0.0;
  if (view_) {
    if (viewStep_ != f.step) {
      viewStep_ = f.step;
      view_->BeginStep(static_cast<std::uint32_t>(f.step));
      for (const PlacedPart& part : f.parts) view_->Put(part);
    }
    if (shown > 0) view_->Paint(cr_, view.x + view.width * (1 - shown) / 2, view.y, shown);
  }
  double listY = view.y + view.height * shown + 6;
  if (fp.Sections() > 1) {
    for (int s = 0; s < fp.Sections(); ++s) {
      const double kx = side.x + s % fp.SectionsAcross() * kKeyCell;
      const double ky = listY + s / fp.SectionsAcross() * kKeyCell;
      cairo_rectangle(cr_, kx, ky, kKeyCell, kKeyCell);
      if (s == f.section) {
        cairo_set_source_rgb(cr_, 0.2, 0.2, 0.2);
        cairo_fill_preserve(cr_);
      }
      cairo_set_source_rgb(cr_, 0.4, 0.4, 0.4);
      cairo_set_line_width(cr_, 0.6);
      cairo_stroke(cr_);
    }
    cairo_set_source_rgb(cr_, 0.2, 0.2, 0.2);
    const double tx = side.x + fp.SectionsAcross() * kKeyCell + 10;
    Text(tx, listY + 9, Printf("Baseplate %d of %d", f.section + 1, fp.Sections()).c_str(), 9, true);
    Text(tx, listY + 21,
         Printf("studs %d\u2013%d across, %d\u2013%d down", sec.a0 + 1, sec.a1, sec.d0 + 1, sec.d1)
             .c_str(),
         8);
    listY += std::max(fp.SectionsDown() * kKeyCell, 24.0) + 10;
  }
  cairo_set_source_rgb(cr_, 0, 0, 0);
  Text(side.x, listY + 9,
       stepParts_.Total() > 0 ? Printf("Place %s part%s:", Thousands(stepParts_.Total()).c_str(),
                                         stepParts_.Total() > 1 ? "s" : "")
                                      .c_str()
                              : "Nothing new to place on this baseplate",
       10, true);
  listY += 16;
  double notesY = side.y + side.height - 2;
  cairo_set_source_rgb(cr_, 0.35, 0.35, 0.35);
  const auto note = [&](const char* text) {
    Text(side.x, notesY, text, kSmallest);
    notesY -= 10;
  };
  if (reachesIn) note("Dashed: placed with an earlier baseplate of this step");
  if (f.z > 0) note("Faded: built before; stronger where these parts stand");
  if (alike_.any()) note("Numbers: colour codes where colours look alike");
  note("Hatched: plates; plain: bricks");

  Callout(side.x, listY, side.width, notesY - 6 - listY);
  EndPage();
}

void BookletPages::StepHeading(const StepFacts& f, const std::string& what) {
  // The number, large, and what the step is.
  const std::string number = std::to_string(f.step);
  cairo_set_source_rgb(cr_, 0, 0, 0);
  Text(kMargin, kMargin + 36, number.c_str(), 40, true);
  cairo_text_extents_t extents;
  cairo_text_extents(cr_, number.c_str(), &extents);
  const double headX = kMargin + extents.x_advance + 14;
  Text(headX, kMargin + 17, Printf("Step %d of %d", f.step, f.steps).c_str(), 12, true);
  cairo_set_source_rgb(cr_, 0.3, 0.3, 0.3);
  Text(headX, kMargin + 33, what.c_str(), 9);
}

void BookletPages::Callout(double x, double top, double width, double height) {
  // The step's parts in 3-D, as many columns as they need.
  cairo_rectangle(cr_, x - 3, top - 3, width + 6, height + 6);
  cairo_set_source_rgb(cr_, 0.95, 0.95, 0.93);
  cairo_fill(cr_);
  const std::size_t lots = stepParts_.Lots();
  const GridFit fit = FitEntries(lots, width, height, 1.0);
  // The last column's text may run on to the box's edge.
  const int lastColumn = lots > 0 ? static_cast<int>((lots - 1) / fit.rows) : 0;
  int n = 0;
  const auto palette = LDrawPalette();
  for (std::size_t kind = 0; kind < kPartKinds.size(); ++kind)
    for (std::size_t c = 0; c < palette.size(); ++c)
      if (const std::uint64_t count = stepParts_.Count(kind, c); count > 0) {
        const int column = n / fit.rows;
        const double left = x + column * fit.width;
        Entry(left, top + n % fit.rows * fit.height, fit.scale, kind, c, count,
              column == lastColumn ? x + width - left : fit.width);
        ++n;
      }
}

void BookletPages::Inventory(const PartsCount& parts) {
  const PageSize page = pdf_.Page();
  const int pages = InventoryPages(page, parts);
  int drawn = -1;
  const auto turnTo = [&](int pageIndex) {
    while (drawn < pageIndex) {
      if (drawn >= 0) EndPage();
      ++drawn;
      const std::string subtitle =
          Printf("%s parts in %zu lots, by colour%s", Thousands(parts.Total()).c_str(), parts.Lots(),
                 pages > 1 ? Printf(" (page %d of %d)", drawn + 1, pages).c_str() : "");
      Title("Inventory", subtitle.c_str());
    }
  };
  turnTo(0);
  LayOutInventory(
      page, parts,
      [&](int pageIndex, std::size_t colourIndex, double y) {
        turnTo(pageIndex);
        const LDrawColour& colour = PaletteColour(colourIndex);
        cairo_rectangle(cr_, kMargin, y + 4, 22, 12);
        SetColour(cr_, ToRgb(colour.rgb));
        cairo_fill_preserve(cr_);
        cairo_set_source_rgb(cr_, 0.2, 0.2, 0.2);
        cairo_set_line_width(cr_, 0.6);
        cairo_stroke(cr_);
        std::uint64_t total = 0;
        for (std::size_t kind = 0; kind < kPartKinds.size(); ++kind) total += parts.Count(kind, colourIndex);
        cairo_set_source_rgb(cr_, 0, 0, 0);
        Text(kMargin + 30, y + 14,
             (ColourLabel(colour) + "  \u00b7  " + Thousands(total) + " parts").c_str(), 10, true);
      },
      [&](int pageIndex, std::size_t kind, std::size_t colourIndex, std::uint64_t count, double x,
          double y) {
        turnTo(pageIndex);
        Entry(x, y, kInventoryScale, kind, colourIndex, count);
      });
  EndPage();
}

// Every baseplate at once, each at its place on a plan the size of one, and
// the ties between them.
void BookletPages::BaseplatesStep(const StepFacts& f) {
  const PageSize page = pdf_.Page();
  const Footprint& fp = f.footprint;
  // Where baseplates and ties pass one step's parts, the ties come after,
  // on the baseplates laid before (faded, as all that is built before).
  const bool ties = std::none_of(f.parts.begin(), f.parts.end(),
                                 [](const PlacedPart& p) { return p.kind == kBaseplate; });
  StepHeading(f, ties ? "Tie the baseplates together" : "Lay the baseplates");
  // Every baseplate's plan, shrunk to fit the plan's room together.
  const double stud = PlanStud(page) / std::max(fp.SectionsAcross(), fp.SectionsDown());
  stepParts_ = PartsCount();
  for (int section = 0; section < fp.Sections(); ++section) {
    const PlanRect sec = fp.SectionRect(section);
    if (ties) {
      cairo_rectangle(cr_, kPlanLeft + sec.a0 * stud, kPlanTop + sec.d0 * stud, (sec.a1 - sec.a0) * stud,
                      (sec.d1 - sec.d0) * stud);
      SetColour(cr_, Faded(ToRgb(PaletteColour(CheckedPaletteIndex(kBaseplateColour)).rgb), kStandOnFade));
      cairo_fill(cr_);
    }
    DrawSectionPlan(cr_, {fp, section, f.step, f.steps, f.z, f.parts, f.rects, f.covers, f.top, f.topColour},
                    kPlanLeft + sec.a0 * stud, kPlanTop + sec.d0 * stud, stud, nullptr, stepParts_);
  }
  // The view shows the baseplates, laid before this page; the call-out under it.
  const Box side = SideColumn(page);
  const Box view = ViewBox(page);
  if (view_) view_->Paint(cr_, view.x, view.y, 1.0);
  double listY = view.y + view.height + 6;
  cairo_set_source_rgb(cr_, 0, 0, 0);
  Text(side.x, listY + 9,
       Printf("Place %s part%s:", Thousands(stepParts_.Total()).c_str(),
              stepParts_.Total() > 1 ? "s" : "").c_str(),
       10, true);
  listY += 16;
  Callout(side.x, listY, side.width, side.y + side.height - 2 - listY);
  EndPage();
}

}  // namespace terrabrick
