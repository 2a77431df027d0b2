#include "booklet/BookletPages.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "booklet/BookletDrawing.h"
#include "model/PartCatalogue.h"

namespace terrabrick {

namespace {

constexpr double kMargin = 28.0;
constexpr double kFooter = 20.0;       // room for the page number
constexpr double kPlanTop = kMargin + 58.0;
constexpr double kPlanLeft = kMargin + 20.0;
constexpr double kGap = 22.0;
constexpr double kListStud = 5.0;      // a part's picture in a list, per stud at scale 1
constexpr double kEntryWidth = 205.0;  // a list entry at scale 1
constexpr double kEntryHeight = 36.0;
constexpr double kPartsPageScale = 1.2;
constexpr double kKeyCell = 11.0;       // a section on the key map
constexpr const char* kFont = "DejaVu Sans";

void OutlineRect(cairo_t* cr, double x, double y, double w, double h, double width) {
  cairo_set_line_width(cr, width);
  cairo_rectangle(cr, x + width / 2, y + width / 2, w - width, h - width);
  cairo_stroke(cr);
}

// A part from above, long side across, with its studs.
void DrawPartPicture(cairo_t* cr, double x, double y, const PartKind& part, Rgb colour,
                     double stud) {
  const double w = part.length * stud, h = part.width * stud;
  SetColour(cr, colour);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.15, 0.15, 0.15);
  OutlineRect(cr, x, y, w, h, std::max(0.4, 0.08 * stud));
  for (std::int32_t row = 0; row < part.width; ++row)
    AddStudRow(cr, x, y + row * stud, part.length, stud);
  StrokeStuds(cr, stud);
}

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

struct GridFit {
  int columns, rows;
  double scale;
};

// The fewest columns that hold count entries in the box, shrinking entries
// only when even the widest layout would not hold them at full size.
GridFit FitEntries(std::size_t count, double width, double height, double scale) {
  for (int columns = 1;; ++columns) {
    const double s = std::min(scale, width / (columns * kEntryWidth));
    const int rows = std::max(1, static_cast<int>(height / (kEntryHeight * s)));
    if (static_cast<std::size_t>(columns) * rows >= count || s < scale * 0.2)
      return {columns, rows, s};
  }
}

double PartsBoxTop() { return kMargin + 50.0; }

}  // namespace

BookletPages::BookletPages(PdfDocument& pdf)
    : pdf_(pdf),
      cr_(pdf.Context()),
      regular_(cairo_toy_font_face_create(kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL)),
      bold_(cairo_toy_font_face_create(kFont, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD)) {}

BookletPages::~BookletPages() {
  cairo_font_face_destroy(regular_);
  cairo_font_face_destroy(bold_);
}

int BookletPages::PartsPages(PageSize page, std::size_t entries) {
  const double width = page.width - 2 * kMargin;
  const double height = page.height - PartsBoxTop() - kMargin - kFooter;
  const int columns = std::max(1, static_cast<int>(width / (kEntryWidth * kPartsPageScale)));
  const int rows = std::max(1, static_cast<int>(height / (kEntryHeight * kPartsPageScale)));
  const std::size_t perPage = static_cast<std::size_t>(columns) * rows;
  return static_cast<int>(std::max<std::size_t>(1, (entries + perPage - 1) / perPage));
}

void BookletPages::Text(double x, double y, const char* text, double size, bool bold,
                        double align) {
  cairo_set_font_face(cr_, bold ? bold_ : regular_);
  cairo_set_font_size(cr_, size);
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
  Title("Building instructions", "A terrabrick landscape, built from bricks and plates layer by layer");

  // The isometric view, pixels kept sharp.
  cairo_surface_t* image =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, IsoImage::kWidth, IsoImage::kHeight);
  cairo_surface_flush(image);
  unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  for (int y = 0; y < IsoImage::kHeight; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
    for (int x = 0; x < IsoImage::kWidth; ++x) {
      row[x] = RgbOf(f.iso.Pixel(x, y));  // cairo's RGB24 is 0x00RRGGBB
    }
  }
  cairo_surface_mark_dirty(image);
  const double boxTop = kMargin + 50, boxHeight = page.height - boxTop - kMargin - kFooter;
  const double scale = std::min(boxHeight / IsoImage::kHeight, page.width * 0.55 / IsoImage::kWidth);
  cairo_save(cr_);
  cairo_translate(cr_, kMargin, boxTop);
  cairo_scale(cr_, scale, scale);
  cairo_set_source_surface(cr_, image, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_NEAREST);
  cairo_paint(cr_);
  cairo_restore(cr_);
  cairo_surface_destroy(image);

  const TerrainParams& p = f.settings.params;
  const Footprint& fp = f.footprint;
  // A real place names its source where a generated one has its generator's
  // inputs, in a smaller type: a digest is long.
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
      constexpr std::size_t kPiece = 32;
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
      {"Parts", Thousands(f.parts)},
      {"Lots", Thousands(static_cast<std::uint64_t>(f.lots))},
      {"Layers", Thousands(static_cast<std::uint64_t>(f.layers))},
      {"Steps", Thousands(static_cast<std::uint64_t>(f.steps))},
      {"Pages", Thousands(static_cast<std::uint64_t>(f.pages))},
  });
  const double x = kMargin + IsoImage::kWidth * scale + 30;
  double y = boxTop + 20;
  for (const Line& line : lines) {
    if (!line.value.empty()) {
      cairo_set_source_rgb(cr_, 0.3, 0.3, 0.3);
      Text(x, y, line.name.c_str(), line.size);
      cairo_set_source_rgb(cr_, 0, 0, 0);
      Text(x + 100, y, line.value.c_str(), line.size, true);
    }
    y += line.size < 11 ? 12 : 19;
  }
  cairo_set_source_rgb(cr_, 0.3, 0.3, 0.3);
  Text(x, y + 10, "The plans show the model from above as the map view does.", 9);
  Text(x, y + 24, "Step 1 lays the baseplates; each layer then takes", 9);
  Text(x, y + 38, "small steps, baseplate by baseplate.", 9);
  EndPage();
}

void BookletPages::Entry(double x, double y, double scale, const PartKind& part,
                         const LDrawColour& colour, std::uint64_t count) {
  // Parts up to 6 x 10 studs to scale; a baseplate shrunk to that room.
  const double stud = kListStud * scale *
                      std::min({1.0, 6.0 / part.width, 10.0 / part.length});
  const double pictureTop = y + (kEntryHeight - 4) * scale / 2 - part.width * stud / 2;
  DrawPartPicture(cr_, x, pictureTop, part, ToRgb(colour.rgb), stud);
  const double textX = x + 10 * kListStud * scale + 6 * scale;  // past the longest part
  cairo_set_source_rgb(cr_, 0, 0, 0);
  Text(textX, y + 13 * scale, (std::to_string(count) + " \u00d7 " + part.description).c_str(),
       9.5 * scale, true);
  cairo_set_source_rgb(cr_, 0.25, 0.25, 0.25);
  Text(textX, y + 25 * scale, (std::string(colour.name) + " \u00b7 " + part.id).c_str(),
       8 * scale);
}

void BookletPages::EntryGrid(const PartsCount& parts, std::size_t first, std::size_t count,
                             double x, double y, double width, double height, double scale) {
  const GridFit fit = FitEntries(count, width, height, scale);
  std::size_t n = 0;
  ForEachPartsEntry(parts, [&](const PartKind& part, const LDrawColour& colour, std::uint64_t c) {
    if (n >= first && n < first + count) {
      const std::size_t k = n - first;
      const int column = static_cast<int>(k) / fit.rows, row = static_cast<int>(k) % fit.rows;
      Entry(x + column * kEntryWidth * fit.scale, y + row * kEntryHeight * fit.scale, fit.scale,
            part, colour, c);
    }
    ++n;
  });
}

void BookletPages::PartsToGather(const PartsCount& parts) {
  const PageSize page = pdf_.Page();
  const std::size_t entries = parts.Lots();
  const int pages = PartsPages(page, entries);
  const std::size_t perPage = (entries + pages - 1) / std::max(pages, 1);
  for (int k = 0; k < pages; ++k) {
    const std::string subtitle = Printf("%s parts in %zu kinds and colours%s",
                                        Thousands(parts.Total()).c_str(), entries,
                                        pages > 1 ? Printf(" (list page %d of %d)", k + 1, pages).c_str() : "");
    Title("Parts to gather", subtitle.c_str());
    const std::size_t first = k * perPage;
    EntryGrid(parts, first, std::min(perPage, entries - std::min(entries, first)), kMargin,
              PartsBoxTop(), page.width - 2 * kMargin, page.height - PartsBoxTop() - kMargin - kFooter,
              kPartsPageScale);
    EndPage();
  }
}

void BookletPages::Step(const StepFacts& f) {
  if (f.section < 0) return BaseplatesStep(f);
  const PageSize page = pdf_.Page();
  const Footprint& fp = f.footprint;
  const PlanRect sec = fp.SectionRect(f.section);
  const double stud = PlanStud(page);
  const std::string title = Printf("Step %d of %d", f.step, f.steps);
  const std::string subtitle =
      fp.Sections() > 1
          ? Printf("Parts with their bottom %d plates up  \u00b7  baseplate %d of %d", f.z,
                   f.section + 1, fp.Sections())
          : Printf("Parts with their bottom %d plates up", f.z);
  Title(title.c_str(), subtitle.c_str());

  stepParts_ = PartsCount();
  const bool reachesIn = DrawSectionPlan(cr_, f, kPlanLeft, kPlanTop, stud, stepParts_);
  cairo_set_source_rgb(cr_, 0.2, 0.2, 0.2);
  for (std::int32_t a = sec.a0; a < sec.a1; a += 4)
    Text(kPlanLeft + (a - sec.a0 + 0.5) * stud, kPlanTop - 5, std::to_string(a + 1).c_str(), 7.5,
         false, 0.5);
  for (std::int32_t d = sec.d0; d < sec.d1; d += 4)
    Text(kPlanLeft - 4, kPlanTop + (d - sec.d0 + 0.5) * stud + 2.6, std::to_string(d + 1).c_str(),
         7.5, false, 1.0);

  // Beside the plan: which baseplate this is, then the parts to place.
  const double listX = kPlanLeft + kSectionStuds * stud + kGap;
  const double listWidth = page.width - kMargin - listX;
  double listY = kPlanTop;
  if (fp.Sections() > 1) {
    for (int s = 0; s < fp.Sections(); ++s) {
      const double kx = listX + s % fp.SectionsAcross() * kKeyCell;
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
    const double tx = listX + fp.SectionsAcross() * kKeyCell + 10;
    Text(tx, listY + 9, Printf("Baseplate %d of %d", f.section + 1, fp.Sections()).c_str(), 9, true);
    Text(tx, listY + 21,
         Printf("studs %d\u2013%d across, %d\u2013%d down", sec.a0 + 1, sec.a1, sec.d0 + 1, sec.d1)
             .c_str(),
         8);
    listY += std::max(fp.SectionsDown() * kKeyCell, 24.0) + 16;
  }
  cairo_set_source_rgb(cr_, 0, 0, 0);
  Text(listX, listY + 8,
       stepParts_.Total() > 0 ? Printf("Place %s part%s:", Thousands(stepParts_.Total()).c_str(),
                                         stepParts_.Total() > 1 ? "s" : "")
                                      .c_str()
                              : "Nothing new to place on this baseplate",
       10, true);
  listY += 18;
  double notesY = page.height - kMargin - kFooter - 8;
  cairo_set_source_rgb(cr_, 0.35, 0.35, 0.35);
  if (reachesIn) {
    Text(listX, notesY, "Dashed: placed with an earlier baseplate of this step", 7.5);
    notesY -= 11;
  }
  if (f.z > 0) {
    Text(listX, notesY, "Faded: built before; stronger where these parts stand", 7.5);
    notesY -= 11;
  }
  EntryGrid(stepParts_, 0, stepParts_.Lots(), listX, listY, listWidth, notesY - 6 - listY, 1.0);
  EndPage();
}

// Every baseplate at once, each at its place on a plan the size of one, and
// the ties between them.
void BookletPages::BaseplatesStep(const StepFacts& f) {
  const PageSize page = pdf_.Page();
  const Footprint& fp = f.footprint;
  Title(Printf("Step %d of %d", f.step, f.steps).c_str(), "Lay the baseplates");
  const double stud = PlanStud(page) / std::max(fp.SectionsAcross(), fp.SectionsDown());
  stepParts_ = PartsCount();
  for (int section = 0; section < fp.Sections(); ++section) {
    const PlanRect sec = fp.SectionRect(section);
    DrawSectionPlan(cr_, {fp, section, f.step, f.steps, f.z, f.parts, f.rects, f.covers, f.top, f.topColour},
                    kPlanLeft + sec.a0 * stud, kPlanTop + sec.d0 * stud, stud, stepParts_);
  }
  const double listX = kPlanLeft + kSectionStuds * PlanStud(page) + kGap;
  cairo_set_source_rgb(cr_, 0, 0, 0);
  Text(listX, kPlanTop + 8,
       Printf("Place %s part%s:", Thousands(stepParts_.Total()).c_str(),
              stepParts_.Total() > 1 ? "s" : "").c_str(),
       10, true);
  EntryGrid(stepParts_, 0, stepParts_.Lots(), listX, kPlanTop + 18, page.width - kMargin - listX,
            page.height - kMargin - kFooter - kPlanTop - 24, 1.0);
  EndPage();
}

}  // namespace terrabrick
