#pragma once
// The build-ready model as an LDraw file: the header with a short summary
// (parts, pieces, layers), then one part line per placed part and a 0 STEP
// after each layer, so a viewer shows the building order layer by layer.

#include <cstddef>
#include <string_view>

#include "io/SafeFile.h"
#include "model/BuildPlan.h"
#include "model/Settings.h"

namespace terrabrick {

// Formats the part line and CR LF into out (at least kMaxPlacedPartLine
// bytes), returns its length. A part with its long side along the columns is
// turned a quarter turn about the vertical axis (library parts run along X).
inline constexpr std::size_t kMaxPlacedPartLine = 192;
std::size_t FormatPlacedPartLine(const PlacedPart& part, char* out);

class PlanLDrawSink : public PlanSink {
 public:
  explicit PlanLDrawSink(SafeFile& file) : file_(file) {}
  void BeginLayer(std::int32_t) override {}
  void Put(const PlacedPart& part) override;
  void EndLayer(std::int32_t) override;

 private:
  SafeFile& file_;
};

// Plans once and then writes the header's summary over the room kept for it;
// where the file cannot be written over (a pipe), plans twice: once to count,
// once to write.
void WriteBuildReadyLDraw(const HeightGrid& grid, const Settings& settings, SafeFile& file,
                          std::string_view fileName, SaveProgress* progress = nullptr);

}  // namespace terrabrick
