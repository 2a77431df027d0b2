#include "formats/BuildReadyLDraw.h"

#include <memory>

#include "formats/LDrawWriter.h"
#include "formats/LineText.h"
#include "io/PassProgress.h"
#include "model/Baseplates.h"
#include "model/PartCatalogue.h"
#include "terrain/Arithmetic.h"

namespace terrabrick {

void StepLDrawSink::Step(const BuildStep& step) {
  char line[kMaxLDrawLine];
  for (const PlacedPart& part : step.parts)
    file_.Write(std::string_view(line, FormatLDrawLine(part, line)));
  file_.Write("0 STEP");
  file_.Write(kLDrawLineEnd);
}

namespace {
constexpr std::size_t kSummaryWidth = 230;  // the text with six numbers of 19 digits
constexpr std::size_t kMaxSummaryLine = kSummaryWidth + 2;

// The summary line, padded with spaces to one length whatever the counts, so
// that the counts can be written over it once the plan is done.
std::size_t FormatSummaryLine(const BaseplateCounts& counts, std::uint64_t steps, char* out) {
  char* p = AppendText(out, "0 // Build-ready: ");
  p = AppendNumber(p, static_cast<long long>(counts.plan.parts));
  p = AppendText(p, " parts, ");
  p = AppendNumber(p, static_cast<long long>(counts.lots));
  p = AppendText(p, counts.lots == 1 ? " lot, " : " lots, ");
  p = AppendNumber(p, static_cast<long long>(counts.plan.pieces));
  p = AppendText(p, counts.plan.pieces == 1 ? " piece, " : " pieces, ");
  p = AppendNumber(p, static_cast<long long>(counts.baseplates));
  p = AppendText(p, counts.baseplates == 1 ? " baseplate in the first step, "
                                           : " baseplates in the first step, ");
  p = AppendNumber(p, static_cast<long long>(counts.plan.layers));
  p = AppendText(p, counts.plan.layers == 1 ? " layer in " : " layers in ");
  p = AppendNumber(p, static_cast<long long>(steps));
  p = AppendText(p, steps == 1 ? " step of at most " : " steps of at most ");
  p = AppendNumber(p, static_cast<long long>(kMaxStepParts));
  p = AppendText(p, " parts");
  while (p < out + kSummaryWidth) *p++ = ' ';
  p = AppendText(p, kLDrawLineEnd);
  return static_cast<std::size_t>(p - out);
}
}  // namespace

void WriteBuildReadyLDraw(const HeightGrid& grid, const Settings& settings, SafeFile& file,
                          std::string_view fileName, SaveProgress* progress) {
  WriteLDrawHeader(file, fileName, settings);
  if (settings.HollowModel()) {
    file.Write("0 // Hollow: the hidden inside is left empty under roofs resting on ribs");
    file.Write(kLDrawLineEnd);
  }
  char line[kMaxSummaryLine];
  const PlateCut cut = PlateCut::OfBlockStep(settings.params.BlockStep());
  StepLDrawSink lines(file);
  const auto steps = std::make_unique<StepSplitter>(cut, lines);
  // The summary comes before the parts it counts. A file takes it once the
  // plan is done; what is written as the bytes come needs a first plan that
  // only counts.
  if (file.CanRewrite()) {
    const off_t at = file.Offset();
    file.Write(std::string_view(line, FormatSummaryLine({}, 0, line)));
    const BaseplateCounts counts = PlanOnBaseplates(grid, settings, *steps, progress);
    file.Rewrite(at, std::string_view(line, FormatSummaryLine(counts, steps->Steps(), line)));
    return;
  }
  StepCount count(cut);
  PassProgress first(progress, 0, 2), second(progress, 1, 2);
  const BaseplateCounts counts = PlanOnBaseplates(grid, settings, count, &first);
  file.Write(std::string_view(line, FormatSummaryLine(counts, count.Steps(), line)));
  PlanOnBaseplates(grid, settings, *steps, &second);
}

}  // namespace terrabrick
