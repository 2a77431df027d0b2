#pragma once
// The build-ready model as an LDraw file: the header with a short summary
// (parts, pieces, layers, steps), then one part line per placed part and a
// 0 STEP after each building step, so a viewer shows the same small steps as
// the building instructions.

#include <cstddef>
#include <string_view>

#include "io/SafeFile.h"
#include "model/BuildPlan.h"
#include "model/Settings.h"
#include "model/Steps.h"

namespace terrabrick {

class StepLDrawSink : public StepSink {
 public:
  explicit StepLDrawSink(SafeFile& file) : file_(file) {}
  void Step(const BuildStep& step) override;

 private:
  SafeFile& file_;
};

// Plans once and then writes the header's summary over the room kept for it;
// where the file cannot be written over (a pipe), plans twice: once to count,
// once to write.
void WriteBuildReadyLDraw(const HeightGrid& grid, const Settings& settings, SafeFile& file,
                          std::string_view fileName, SaveProgress* progress = nullptr);

}  // namespace terrabrick
