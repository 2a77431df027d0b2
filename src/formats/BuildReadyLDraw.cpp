#include "formats/BuildReadyLDraw.h"

#include "formats/LDrawWriter.h"
#include "formats/LineText.h"
#include "model/Baseplates.h"
#include "model/PartCatalogue.h"
#include "terrain/Arithmetic.h"

namespace terrabrick {

namespace {
constexpr std::int32_t kColumnLdu = 20;
constexpr std::int32_t kPlateLdu = 8;

// The centre of a run of cells starting at first, in LDU along the negative axis.
std::int32_t Centre(std::int32_t first, std::int32_t count) {
  return CheckedNeg(CheckedAdd(CheckedMul(kColumnLdu, first), kColumnLdu / 2 * (count - 1)));
}
// Where two plans make one save, the first reports the first half of the way.
class HalfProgress : public SaveProgress {
 public:
  HalfProgress(SaveProgress* progress, int half) : progress_(progress), half_(half) {}
  void Step(int done, int total) override {
    if (progress_) progress_->Step(half_ * total + done, 2 * total);
  }

 private:
  SaveProgress* progress_;
  int half_;
};
}  // namespace

std::size_t FormatPlacedPartLine(const PlacedPart& part, char* out) {
  const PartKind& kind = kPartKinds[part.kind];
  char* p = AppendText(out, "1 ");
  p = AppendNumber(p, part.colour);
  *p++ = ' ';
  p = AppendNumber(p, Centre(part.r, part.rows));
  *p++ = ' ';
  p = AppendNumber(p, CheckedMul(-kPlateLdu, CheckedAdd(part.z, kind.height)));
  *p++ = ' ';
  p = AppendNumber(p, Centre(part.s, part.columns));
  p = AppendText(p, part.columns > part.rows ? " 0 0 1 0 1 0 -1 0 0 " : " 1 0 0 0 1 0 0 0 1 ");
  p = AppendText(p, kind.LDrawId());
  p = AppendText(p, ".dat\r\n");
  return static_cast<std::size_t>(p - out);
}

void PlanLDrawSink::Put(const PlacedPart& part) {
  char line[kMaxPlacedPartLine];
  file_.Write(std::string_view(line, FormatPlacedPartLine(part, line)));
}

void PlanLDrawSink::EndLayer(std::int32_t) { file_.Write("0 STEP\r\n"); }

namespace {
// The summary line, padded with spaces to one length whatever the counts, so
// that the counts can be written over it once the plan is done.
std::size_t FormatSummaryLine(const BaseplateCounts& counts, char* out) {
  constexpr std::size_t kWidth = 180;  // the text with five numbers of 19 digits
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
  while (p < out + kWidth) *p++ = ' ';
  p = AppendText(p, "\r\n");
  return static_cast<std::size_t>(p - out);
}
}  // namespace

void WriteBuildReadyLDraw(const HeightGrid& grid, const Settings& settings, SafeFile& file,
                          std::string_view fileName, SaveProgress* progress) {
  WriteLDrawHeader(file, fileName, settings);
  char line[kMaxPlacedPartLine];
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
  HalfProgress first(progress, 0), second(progress, 1);
  const BaseplateCounts counts = PlanOnBaseplates(grid, settings, nowhere, &first);
  file.Write(std::string_view(line, FormatSummaryLine(counts, line)));
  PlanOnBaseplates(grid, settings, sink, &second);
}

}  // namespace terrabrick
