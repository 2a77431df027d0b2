#pragma once
// Building instructions: a PDF booklet of the build-ready model. A cover with
// the model and the settings that make it again, a page for each small
// step (see model/Steps.h), bottom to top, then the inventory of parts.

#include <cstdint>
#include <functional>
#include <string>

#include "booklet/BookletLayout.h"
#include "io/SafeFile.h"
#include "io/SaveProgress.h"
#include "model/BuildPlan.h"
#include "model/Settings.h"
#include "terrain/Error.h"
#include "terrain/HeightGrid.h"

namespace terrabrick {

// The booklet would have more pages than Settings::maxPages allows.
class BookletTooLong : public Error {
 public:
  BookletTooLong(const std::string& message, std::uint64_t pages) : Error(message), pages_(pages) {}
  std::uint64_t Pages() const { return pages_; }

 private:
  std::uint64_t pages_;
};

// Hands the whole plan to the sink, the same each time it is called.
using PlanSource = std::function<void(PlanSink&, SaveProgress*)>;

// Writes the booklet of the plan into an open file, leaving the commit to the
// caller. Plans for the totals on the cover and the inventory, twice for the
// cover's picture, once for the steps. The progress hears of both passes and may cancel. A
// booklet of more pages than settings.maxPages is refused after the first
// pass, before anything is drawn.
void WriteBooklet(const Settings& settings, const Footprint& footprint,
                  const PlanSource& plan, SafeFile& file, SaveProgress* progress = nullptr);

// The booklet of the build-ready model of this grid, on the settings' paper;
// fails as that model does.
void WriteInstructions(const HeightGrid& grid, const Settings& settings, SafeFile& file,
                       SaveProgress* progress = nullptr);

}  // namespace terrabrick
