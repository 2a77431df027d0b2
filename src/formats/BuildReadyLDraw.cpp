#include "formats/BuildReadyLDraw.h"

#include "formats/LDrawWriter.h"
#include "formats/LineText.h"
#include "io/PassProgress.h"
#include "model/Baseplates.h"
#include "model/PartCatalogue.h"
#include "terrain/Arithmetic.h"

namespace terrabrick {

void PlanLDrawSink::Put(const PlacedPart& part) {
  char line[kMaxLDrawLine];
  file_.Write(std::string_view(line, FormatLDrawLine(part, line)));
}

void PlanLDrawSink::EndLayer(std::int32_t) {
  file_.Write("0 STEP");
  file_.Write(kLDrawLineEnd);
}

namespace {
constexpr std::size_t kSummaryWidth = 180;  // the text with five numbers of 19 digits
constexpr std::size_t kMaxSummaryLine = kSummaryWidth + 2;

// The summary line, padded with spaces to one length whatever the counts, so
// that the counts can be written over it once the plan is done.
std::size_t FormatSummaryLine(const BaseplateCounts& counts, char* out) {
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
  p = AppendText(p, " layers, one step each");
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
  PlanLDrawSink sink(file);
  // The summary comes before the parts it counts. A file takes it once the
  // plan is done; what is written as the bytes come needs a first plan that
  // only counts.
  if (file.CanRewrite()) {
    const off_t at = file.Offset();
    file.Write(std::string_view(line, FormatSummaryLine({}, line)));
    const BaseplateCounts counts = PlanOnBaseplates(grid, settings, sink, progress);
    file.Rewrite(at, std::string_view(line, FormatSummaryLine(counts, line)));
    return;
  }
  struct : PlanSink {
    void BeginLayer(std::int32_t) override {}
    void Put(const PlacedPart&) override {}
    void EndLayer(std::int32_t) override {}
  } nowhere;
  PassProgress first(progress, 0, 2), second(progress, 1, 2);
  const BaseplateCounts counts = PlanOnBaseplates(grid, settings, nowhere, &first);
  file.Write(std::string_view(line, FormatSummaryLine(counts, line)));
  PlanOnBaseplates(grid, settings, sink, &second);
}

}  // namespace terrabrick
