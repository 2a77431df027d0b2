#include "booklet/InstructionsWriter.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "booklet/BookletPages.h"
#include "booklet/BookletTally.h"
#include "booklet/PdfDocument.h"
#include "model/Baseplates.h"
#include "io/PassProgress.h"
#include "terrain/Arithmetic.h"

namespace terrabrick {

namespace {

// The first pass reports as the first tenth of the save, the pages as the rest.
constexpr int kShares = 10;

// The second pass: gathers each layer, draws its pages baseplate by
// baseplate, then records the layer's tops for the next step's faded view.
// Storage is sized once by the footprint: a layer holds at most one part per stud.
class StepPagesSink : public PlanSink {
 public:
  StepPagesSink(BookletPages& pages, const Footprint& footprint, int steps, SaveProgress* progress)
      : pages_(pages), footprint_(footprint), steps_(steps), progress_(progress) {
    const std::size_t studs = static_cast<std::size_t>(footprint.rows) * footprint.columns;
    parts_.reserve(studs);
    rects_.reserve(studs);
    covers_.reserve(studs);
    top_.assign(studs, 0);
    topColour_.assign(studs, 0);
  }

  void BeginLayer(std::int32_t z) override {
    baseplates_ = z == kBaseplateLayer;
    parts_.clear();
    rects_.clear();
    covers_.clear();
    covered_ = 0;
  }

  void Put(const PlacedPart& part) override {
    if (baseplates_) {  // the baseplates are the plans' sections; the views show them
      pages_.Lay(part);
      return;
    }
    if (parts_.size() == parts_.capacity())
      throw Error("A layer of the plan has more parts than its footprint has studs");
    const PlanRect rect = footprint_.PlanRectOf(part);
    parts_.push_back(part);
    rects_.push_back(rect);
    covers_.push_back(SectionsCovered(footprint_, rect));
    covered_ |= covers_.back();
  }

  void EndLayer(std::int32_t z) override {
    if (parts_.empty()) return;  // as the tally: no step
    ++step_;
    for (int section = 0; section < footprint_.Sections(); ++section)
      if (covered_ & 1u << section)
        pages_.Step({footprint_, section, step_, steps_, z, parts_, rects_, covers_, top_, topColour_});
    for (std::size_t k = 0; k < parts_.size(); ++k) {
      const PlanRect& r = rects_[k];
      const std::int32_t top = CheckedAdd(z, kPartKinds[parts_[k].kind].height);
      for (std::int32_t d = r.d0; d < r.d1; ++d)
        for (std::int32_t a = r.a0; a < r.a1; ++a) {
          const std::size_t cell = static_cast<std::size_t>(d) * footprint_.rows + a;
          top_[cell] = top;
          topColour_[cell] = parts_[k].colour;
        }
    }
    if (progress_)
      progress_->Step(CheckedAdd(steps_, CheckedMul(step_, kShares - 1)),
                      CheckedMul(steps_, kShares));
  }

 private:
  BookletPages& pages_;
  Footprint footprint_;
  int steps_;
  SaveProgress* progress_;
  int step_ = 0;
  bool baseplates_ = false;
  std::uint32_t covered_ = 0;
  std::vector<PlacedPart> parts_;
  std::vector<PlanRect> rects_;
  std::vector<std::uint32_t> covers_;
  std::vector<std::int32_t> top_;
  std::vector<std::int32_t> topColour_;
};

}  // namespace

void WriteBooklet(const Settings& settings, const Footprint& footprint,
                  const PlanSource& plan, SafeFile& file, SaveProgress* progress) {
  if (footprint.rows < 1 || footprint.columns < 1 || footprint.rows > kMaxFootprintStuds ||
      footprint.columns > kMaxFootprintStuds)
    throw Error("The model's footprint is too large for building instructions");

  const auto tally = std::make_unique<BookletTally>(footprint);
  PassProgress firstPass(progress, 0, kShares);
  plan(*tally, &firstPass);

  const PageSize page = LandscapePage(settings.paper);
  const int inventoryPages = BookletPages::InventoryPages(page, tally->Parts());
  const std::uint64_t allPages = 1 + tally->StepPages() + static_cast<std::uint64_t>(inventoryPages);
  // Refused before a page is drawn: a person prints hundreds of pages, and
  // tens of thousands would take minutes and gigabytes to make.
  if (allPages > static_cast<std::uint64_t>(std::max(settings.maxPages, 0)))
    throw BookletTooLong("The building instructions would have " + std::to_string(allPages) +
                         " pages, more than the limit of " + std::to_string(settings.maxPages),
                         allPages);
  const int pages = static_cast<int>(allPages);
  const int layers = static_cast<int>(tally->Layers());  // no more than the pages

  PdfDocument pdf(file, page, "Building instructions");
  const auto drawer = std::make_unique<BookletPages>(pdf);
  drawer->SetPages(pages);
  const PlanReplay replay = [&](PlanSink& sink) { plan(sink, nullptr); };
  drawer->Cover({settings, replay, footprint, tally->Parts(), layers, pages});
  StepPagesSink steps(*drawer, footprint, layers, progress);
  plan(steps, nullptr);
  drawer->Inventory(tally->Parts());
  pdf.Finish();
}

void WriteInstructions(const HeightGrid& grid, const Settings& settings, SafeFile& file,
                       SaveProgress* progress) {
  const PlanSource plan = [&](PlanSink& sink, SaveProgress* planProgress) {
    PlanOnBaseplates(grid, settings, sink, planProgress);
  };
  WriteBooklet(settings, FootprintOfBlockStep(settings.params.BlockStep()),
               plan, file, progress);
}

}  // namespace terrabrick
