#include "formats/BuildReadyLDraw.h"

#include "formats/LDrawWriter.h"
#include "formats/LineText.h"
#include "io/PassProgress.h"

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
// The summary line, padded with spaces to one length whatever the counts, so
// that the counts can be written over it once the plan is done.
std::size_t FormatSummaryLine(const PlanCounts& counts, char* out) {
  constexpr std::size_t kWidth = 114;  // the text with three numbers of 19 digits
  char* p = AppendText(out, "0 // Build-ready: ");
  p = AppendNumber(p, static_cast<long long>(counts.parts));
  p = AppendText(p, " parts, ");
  p = AppendNumber(p, static_cast<long long>(counts.pieces));
  p = AppendText(p, counts.pieces == 1 ? " piece, " : " pieces, ");
  p = AppendNumber(p, static_cast<long long>(counts.layers));
  p = AppendText(p, " layers, one step each");
  while (p < out + kWidth) *p++ = ' ';
  p = AppendText(p, kLDrawLineEnd);
  return static_cast<std::size_t>(p - out);
}
}  // namespace

void WriteBuildReadyLDraw(const HeightGrid& grid, const Settings& settings, SafeFile& file,
                          std::string_view fileName, SaveProgress* progress) {
  const TerrainParams& params = settings.params;
  WriteLDrawHeader(file, fileName, settings);
  char line[kMaxLDrawLine];
  PlanLDrawSink sink(file);
  // The summary comes before the parts it counts. A file takes it once the
  // plan is done; what is written as the bytes come needs a first plan that
  // only counts.
  if (file.CanRewrite()) {
    const off_t at = file.Offset();
    file.Write(std::string_view(line, FormatSummaryLine({}, line)));
    const PlanCounts counts = PlanBuildReady(grid, params, sink, progress);
    file.Rewrite(at, std::string_view(line, FormatSummaryLine(counts, line)));
    return;
  }
  struct : PlanSink {
    void BeginLayer(std::int32_t) override {}
    void Put(const PlacedPart&) override {}
    void EndLayer(std::int32_t) override {}
  } nowhere;
  PassProgress first(progress, 0, 2), second(progress, 1, 2);
  const PlanCounts counts = PlanBuildReady(grid, params, nowhere, &first);
  file.Write(std::string_view(line, FormatSummaryLine(counts, line)));
  PlanBuildReady(grid, params, sink, &second);
}

}  // namespace terrabrick
