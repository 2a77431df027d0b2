#include "model/Baseplates.h"

#include <algorithm>
#include <array>
#include <memory>
#include <numeric>

#include "model/BrickModel.h"
#include "model/PartCatalogue.h"
#include "model/PartsCount.h"
#include "model/PlanSummary.h"

namespace terrabrick {

namespace {

constexpr std::int32_t kSide = kPartKinds[kBaseplate].length;  // studs
constexpr std::int32_t kMaxAcross = kInnerSize / kSide;         // baseplates along a side
constexpr std::int32_t kMaxPlates = kMaxAcross * kMaxAcross;
constexpr std::int32_t kMaxCells = kInnerSize * kInnerSize;

// Holds the ground layer back until the baseplates under it are known, then
// passes everything on, counting lots as it goes.
class BaseplateSink : public PlanSink {
 public:
  BaseplateSink(const BlockSampling& sampling, PlanSink& out) : out_(out) {
    n_ = sampling.count;
    first_ = sampling.First();
    across_ = (n_ + kSide - 1) / kSide;
    origin_ = BaseplatesUnder(sampling).first;
    std::iota(parent_.begin(), parent_.end(), 0);
  }

  void BeginLayer(std::int32_t z) override {
    holding_ = !laid_;
    if (holding_) return;
    out_.BeginLayer(z);
    Track(&PlanSummary::BeginLayer, z);
  }
  void Put(const PlacedPart& part) override {
    counts_.Put(part);
    if (!holding_) {
      out_.Put(part);
      if (tracking_) pieces_.Put(part);
      return;
    }
    ground_[groundCount_++] = part;
    TieOver(part);
  }
  void EndLayer(std::int32_t z) override {
    if (holding_) {
      LayBaseplates();
      out_.BeginLayer(z);
      Track(&PlanSummary::BeginLayer, z);
      for (std::int32_t k = 0; k < groundCount_; ++k) {
        out_.Put(ground_[k]);
        pieces_.Put(ground_[k]);
      }
      holding_ = false;
    }
    out_.EndLayer(z);
    Track(&PlanSummary::EndLayer, z);
  }

  // Deep inside a tall model whole periods of layers come at once; they lie
  // above a model that is one piece already, so only the counts take them.
  bool TakesRepeats() const override { return out_.TakesRepeats(); }
  void Repeat(std::span<const std::vector<PlacedPart>> period, std::uint64_t times) override {
    counts_.Repeat(period, times);
    out_.Repeat(period, times);
  }

  // For a plan with no layer at all.
  void Finish() {
    if (!laid_) LayBaseplates();
  }

  std::uint64_t Baseplates() const { return static_cast<std::uint64_t>(across_ * across_); }
  std::uint64_t Extra() const { return Baseplates() + static_cast<std::uint64_t>(ties_); }
  // Pieces, the baseplates and their ties with them.
  std::uint64_t Pieces() const { return pieces_.Pieces(); }
  const PartsCount& Counts() const { return counts_; }

 private:
  // The baseplate under cell (r, s), by its place along each side.
  std::int32_t Plate(std::int32_t r, std::int32_t s) const {
    return (r - origin_) / kSide * across_ + (s - origin_) / kSide;
  }
  std::int32_t Cell(std::int32_t r, std::int32_t s) const { return (r - first_) * n_ + s - first_; }
  bool Open(std::int32_t r, std::int32_t s) const { return !covered_[Cell(r, s)]; }

  // Above the ground no part starts a piece: once the model is one piece it
  // stays one and needs no more tracking.
  void Track(void (PlanSummary::*step)(std::int32_t), std::int32_t z) {
    tracking_ = tracking_ && pieces_.Pieces() != 1;
    if (tracking_) (pieces_.*step)(z);
  }

  std::int32_t Root(std::int32_t p) {
    while (parent_[p] != p) p = parent_[p] = parent_[parent_[p]];
    return p;
  }
  void Join(std::int32_t a, std::int32_t b) { parent_[Root(a)] = Root(b); }

  // A ground part ties every baseplate it stands on.
  void TieOver(const PlacedPart& part) {
    const std::int32_t corner = Plate(part.r, part.s);
    for (std::int32_t r = part.r; r < part.r + part.rows; ++r)
      for (std::int32_t s = part.s; s < part.s + part.columns; ++s) {
        covered_[Cell(r, s)] = true;
        Join(corner, Plate(r, s));
      }
  }

  // Ties the baseplates on either side of the seam just before cell (r, s)
  // (along r when alongR, else along s) with a 1 x 2 plate on the first open
  // pair of cells, if the two are not tied yet.
  void TieSeam(std::int32_t r, std::int32_t s, bool alongR) {
    const std::int32_t dr = alongR ? 1 : 0, ds = alongR ? 0 : 1;
    const std::int32_t a = Plate(r - dr, s - ds), b = Plate(r, s);
    if (Root(a) == Root(b)) return;
    for (std::int32_t k = 0; k < kSide; ++k) {
      const std::int32_t pr = alongR ? r : r + k, ps = alongR ? s + k : s;
      if (pr - dr < first_ || ps - ds < first_ || pr >= first_ + n_ || ps >= first_ + n_) continue;
      if (!Open(pr - dr, ps - ds) || !Open(pr, ps)) continue;
      covered_[Cell(pr - dr, ps - ds)] = covered_[Cell(pr, ps)] = true;
      tieParts_[ties_++] = {kPlate1x2, pr - dr, ps - ds, 1 + dr, 1 + ds, 0, kBaseplateColour};
      Join(a, b);
      return;
    }
  }

  void LayBaseplates() {
    laid_ = true;
    for (std::int32_t i = 0; i < across_; ++i)
      for (std::int32_t j = 0; j < across_; ++j) {
        const std::int32_t r = origin_ + i * kSide, s = origin_ + j * kSide;
        if (i > 0) TieSeam(r, s, true);
        if (j > 0) TieSeam(r, s, false);
      }
    out_.BeginLayer(kBaseplateLayer);
    pieces_.BeginLayer(kBaseplateLayer);
    for (std::int32_t i = 0; i < across_; ++i)
      for (std::int32_t j = 0; j < across_; ++j) {
        const PlacedPart plate{kBaseplate, origin_ + i * kSide, origin_ + j * kSide, kSide, kSide,
                               0, kBaseplateColour};
        counts_.Put(plate);
        out_.Put(plate);
        // The piece count knows the footprint's columns only: what lies
        // beyond (a baseplate wider than the footprint) holds nothing.
        PlacedPart inside = plate;
        inside.r = std::max(plate.r, first_), inside.s = std::max(plate.s, first_);
        inside.rows = std::min(plate.r + kSide, first_ + n_) - inside.r;
        inside.columns = std::min(plate.s + kSide, first_ + n_) - inside.s;
        pieces_.Put(inside);
      }
    for (std::int32_t k = 0; k < ties_; ++k) {
      counts_.Put(tieParts_[k]);
      out_.Put(tieParts_[k]);
      pieces_.Put(tieParts_[k]);
    }
    out_.EndLayer(kBaseplateLayer);
    pieces_.EndLayer(kBaseplateLayer);
  }

  PlanSink& out_;
  std::int32_t n_ = 0, first_ = 0, across_ = 1, origin_ = 0;
  bool laid_ = false, holding_ = false;
  std::array<PlacedPart, kMaxCells> ground_{};
  std::int32_t groundCount_ = 0;
  std::array<bool, kMaxCells> covered_{};
  std::array<std::int32_t, kMaxPlates> parent_{};
  std::array<PlacedPart, 2 * kMaxPlates> tieParts_{};
  std::int32_t ties_ = 0;
  PartsCount counts_;
  PlanSummary pieces_;
  bool tracking_ = true;
};

}  // namespace

BaseplateSpan BaseplatesUnder(const BlockSampling& sampling) {
  // A footprint smaller than one baseplate sits in its middle; larger ones
  // are whole multiples of it (a power of two studs a side).
  const std::int32_t across = (sampling.count + kSide - 1) / kSide;
  const std::int32_t first = sampling.First() - (across * kSide - sampling.count) / 2;
  return {first, first + across * kSide - 1};
}

BaseplateCounts PlanOnBaseplates(const HeightGrid& grid, const Settings& settings, PlanSink& sink,
                                 SaveProgress* progress) {
  const auto on = std::make_unique<BaseplateSink>(BlockSampling(settings.params.BlockStep()), sink);
  PlanCounts counts = PlanBuildReady(grid, settings.params, settings.Colours(), settings.HollowModel(), *on, progress);
  on->Finish();
  counts.parts += on->Extra();
  counts.pieces = on->Pieces();
  return {counts, on->Baseplates(), on->Counts().Lots()};
}

}  // namespace terrabrick
