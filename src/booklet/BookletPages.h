#pragma once
// Drawing the booklet's pages: the cover, the parts to gather and the steps.
// Every page is drawn to scale in PDF points and ends with its page number.

#include <cairo.h>

#include <cstdint>
#include <span>

#include "booklet/BookletLayout.h"
#include "booklet/BookletPlan.h"
#include "booklet/BookletTally.h"
#include "booklet/PdfDocument.h"
#include "display/Image.h"
#include "model/Settings.h"

namespace terrabrick {

struct CoverFacts {
  const Settings& settings;
  const IsoImage& iso;
  Footprint footprint;
  std::uint64_t parts;
  std::size_t lots;
  int layers;
  int steps;
  int pages;
};

class BookletPages {
 public:
  explicit BookletPages(PdfDocument& pdf);
  ~BookletPages();
  BookletPages(const BookletPages&) = delete;
  BookletPages& operator=(const BookletPages&) = delete;

  // Parts list pages needed for this many entries.
  static int PartsPages(PageSize page, std::size_t entries);

  void Cover(const CoverFacts& facts);
  void PartsToGather(const PartsCount& parts);
  void Step(const StepFacts& facts);

  void SetPages(int pages) { pages_ = pages; }

 private:
  void Text(double x, double y, const char* text, double size, bool bold = false,
            double align = 0.0);  // align: 0 left, 0.5 centre, 1 right
  void Title(const char* title, const char* subtitle);
  void BaseplatesStep(const StepFacts& facts);
  void EndPage();
  // The parts in list order, each drawn with count, name, colour and number;
  // laid out in columns within the box, shrunk if they would not fit.
  void EntryGrid(const PartsCount& parts, std::size_t first, std::size_t count, double x,
                 double y, double width, double height, double scale);
  void Entry(double x, double y, double scale, const PartKind& part, const LDrawColour& colour,
             std::uint64_t count);

  PdfDocument& pdf_;
  cairo_t* cr_;
  cairo_font_face_t* regular_;
  cairo_font_face_t* bold_;
  int page_ = 0;
  int pages_ = 0;
  PartsCount stepParts_;  // what a step page places, for its list
};

}  // namespace terrabrick
