#include "booklet/InstructionsWriter.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "booklet/BookletPages.h"
#include "booklet/BookletTally.h"
#include "booklet/PdfDocument.h"
#include "model/Baseplates.h"
#include "model/PartCatalogue.h"
#include "model/Steps.h"
#include "io/PassProgress.h"
#include "terrain/Arithmetic.h"

namespace terrabrick {

namespace {

// The first pass reports as the first tenth of the save, the pages as the rest.
constexpr int kShares = 10;

// The second pass: draws a page for each step, then records the step's tops
// for the next step's faded view. Storage is sized once by the footprint.
class StepPagesSink : public StepSink {
 public:
  StepPagesSink(BookletPages& pages, const Footprint& footprint, int steps, SaveProgress* progress)
      : pages_(pages), footprint_(footprint), steps_(steps), progress_(progress) {
    const std::size_t studs = static_cast<std::size_t>(footprint.rows) * footprint.columns;
    top_.assign(studs, 0);
    topColour_.assign(studs, 0);
  }

  void Step(const BuildStep& step) override {
    const std::size_t count = step.parts.size();
    for (std::size_t k = 0; k < count; ++k) {
      rects_[k] = footprint_.PlanRectOf(OnFootprint(step.parts[k]));
      covers_[k] = SectionsCovered(footprint_, rects_[k]);
    }
    const int number = static_cast<int>(step.number);
    // The baseplates stand in every later step's view.
    if (step.plate < 0)
      for (const PlacedPart& part : step.parts) pages_.Lay(part);
    pages_.Step({footprint_, step.plate, number, steps_, step.z, step.parts,
                 std::span(rects_.data(), count), std::span(covers_.data(), count), top_,
                 topColour_});
    for (std::size_t k = 0; k < count; ++k) {
      const PlanRect& r = rects_[k];
      const std::int32_t top = CheckedAdd(step.parts[k].z, kPartKinds[step.parts[k].kind].height);
      for (std::int32_t d = r.d0; d < r.d1; ++d)
        for (std::int32_t a = r.a0; a < r.a1; ++a) {
          const std::size_t cell = static_cast<std::size_t>(d) * footprint_.rows + a;
          top_[cell] = top;
          topColour_[cell] = step.parts[k].colour;
        }
    }
    if (progress_)
      progress_->Step(CheckedAdd(steps_, CheckedMul(number, kShares - 1)),
                      CheckedMul(steps_, kShares));
  }

 private:
  // A baseplate wider than a small footprint, cut to it.
  PlacedPart OnFootprint(PlacedPart part) const {
    if (part.kind != kBaseplate) return part;
    const std::int32_t r1 = std::min(part.r + part.rows, footprint_.firstR + footprint_.rows);
    const std::int32_t s1 = std::min(part.s + part.columns, footprint_.firstS + footprint_.columns);
    part.r = std::max(part.r, footprint_.firstR), part.s = std::max(part.s, footprint_.firstS);
    part.rows = r1 - part.r, part.columns = s1 - part.s;
    return part;
  }

  BookletPages& pages_;
  Footprint footprint_;
  int steps_;
  SaveProgress* progress_;
  std::array<PlanRect, kMaxStepParts> rects_{};
  std::array<std::uint32_t, kMaxStepParts> covers_{};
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
  const int steps = static_cast<int>(tally->Steps());

  PdfDocument pdf(file, page, "Building instructions");
  const auto drawer = std::make_unique<BookletPages>(pdf);
  drawer->SetPages(pages);
  const PlanReplay replay = [&](PlanSink& sink) { plan(sink, nullptr); };
  drawer->Cover({settings, replay, footprint, tally->Parts(), layers, steps, pages});
  StepPagesSink stepPages(*drawer, footprint, steps, progress);
  const auto splitter = std::make_unique<StepSplitter>(PlateCutOf(footprint), stepPages);
  plan(*splitter, nullptr);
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
