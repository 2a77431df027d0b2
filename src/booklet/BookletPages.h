#pragma once
// Drawing the booklet's pages: the cover, the steps and the inventory.
// Every page is drawn to scale in PDF points and ends with its page number;
// no text is smaller than 7 points.

#include <cairo.h>

#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "booklet/BookletLayout.h"
#include "booklet/BookletPlan.h"
#include "booklet/BookletTally.h"
#include "booklet/BookletViews.h"
#include "booklet/PdfDocument.h"
#include "model/LDrawPalette.h"
#include "model/Settings.h"

namespace terrabrick {

// Hands the whole plan to a sink, the same each time.
using PlanReplay = std::function<void(PlanSink&)>;

struct CoverFacts {
  const Settings& settings;
  const PlanReplay& replay;  // the cover draws the model from it
  Footprint footprint;
  const PartsCount& parts;
  int layers;
  int steps;
  int pages;
};

// Colours of one model that print too alike to be told apart by shade, all
// but the commonest of each: the plans print their LDraw codes.
using ColourSet = std::bitset<kMaxPaletteSize>;
ColourSet AlikeColours(const PartsCount& parts);

class BookletPages {
 public:
  explicit BookletPages(PdfDocument& pdf);
  ~BookletPages();
  BookletPages(const BookletPages&) = delete;
  BookletPages& operator=(const BookletPages&) = delete;

  // Inventory pages needed for these parts.
  static int InventoryPages(PageSize page, const PartsCount& parts);

  // The cover; it also measures the model for the steps' views.
  void Cover(const CoverFacts& facts);
  // A part laid before the first step (the baseplates): in every step's view.
  void Lay(const PlacedPart& part);
  void Step(const StepFacts& facts);
  void Inventory(const PartsCount& parts);

  void SetPages(int pages) { pages_ = pages; }

 private:
  void Text(double x, double y, const char* text, double size, bool bold = false,
            double align = 0.0);  // align: 0 left, 0.5 centre, 1 right
  void Title(const char* title, const char* subtitle);
  // The step's number, large, with what it is beside it.
  void StepHeading(const StepFacts& facts, const std::string& what);
  // The step's parts in 3-D with their counts, in the box.
  void Callout(double x, double top, double width, double height);
  void BaseplatesStep(const StepFacts& facts);
  void EndPage();
  // A part in 3-D with its count, name, colour and number, in a cell of
  // width x height at scale 1 (text sizes grow with it). Its text may run
  // on to `room` points from x where nothing stands beside the cell.
  void Entry(double x, double y, double scale, std::size_t kind, std::size_t colourIndex,
             std::uint64_t count, double room = 0);
  // The codes of alike colours on the plan's parts placed on this page.
  void PlanCodes(const StepFacts& f, double left, double top, double stud);

  PdfDocument& pdf_;
  cairo_t* cr_;
  cairo_font_face_t* regular_;
  cairo_font_face_t* bold_;
  int page_ = 0;
  int pages_ = 0;
  ColourSet alike_;
  std::unique_ptr<BrickRenderer> coverRenderer_;
  PartPictures partPictures_;  // call-outs and the inventory
  PlanGrids planGrids_;
  std::unique_ptr<StepView> view_;               // made once the cover has measured the model
  int viewStep_ = 0;                             // the step the view has been given
  PartsCount stepParts_;  // what a step page places, for its call-out
};

}  // namespace terrabrick
