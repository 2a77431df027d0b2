#include "model/Baseplates.h"

#include <algorithm>
#include <array>
#include <memory>
#include <numeric>
#include <optional>
#include <utility>

#include "model/BrickModel.h"
#include "model/PartCatalogue.h"
#include "model/PartColours.h"
#include "model/PartsCount.h"
#include "model/PlanSummary.h"

namespace terrabrick {

namespace {

constexpr std::int32_t kSide = kPartKinds[kBaseplate].length;  // studs
constexpr std::int32_t kMaxAcross = kInnerSize / kSide;         // baseplates along a side
constexpr std::int32_t kMaxPlates = kMaxAcross * kMaxAcross;
constexpr std::int32_t kMaxCells = kInnerSize * kInnerSize;
constexpr std::int32_t kNoPart = -1;
// The longest side of a part the planner lays, and the box round two such
// parts side by side.
constexpr std::int32_t LongestSide() {
  std::int32_t longest = 0;
  for (std::size_t k = 0; k < kBaseplate; ++k) longest = std::max(longest, kPartKinds[k].length);
  return longest;
}
constexpr std::int32_t kPairBox = 2 * LongestSide();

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
    partAt_.fill(kNoPart);
  }

  void BeginLayer(std::int32_t z) override {
    holding_ = !laid_;
    if (holding_) return;
    out_.BeginLayer(z);
    Track(&PlanSummary::BeginLayer, z);
  }
  void Put(const PlacedPart& part) override {
    if (!holding_) {
      counts_.Put(part);
      out_.Put(part);
      if (tracking_) pieces_.Put(part);
      return;
    }
    ground_[groundCount_] = part;
    TieOver(groundCount_++);
  }
  void EndLayer(std::int32_t z) override {
    if (holding_) {
      LayBaseplates();
      out_.BeginLayer(z);
      Track(&PlanSummary::BeginLayer, z);
      for (std::int32_t k = 0; k < groundCount_; ++k) {
        counts_.Put(ground_[k]);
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
  // The parts the planner did not count: baseplates, ties, and the parts
  // that cutting ground parts anew across seams added.
  std::uint64_t Extra() const { return Baseplates() + static_cast<std::uint64_t>(ties_ + recut_); }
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
  void TieOver(std::int32_t k) {
    const PlacedPart& part = ground_[k];
    const std::int32_t corner = Plate(part.r, part.s);
    for (std::int32_t r = part.r; r < part.r + part.rows; ++r)
      for (std::int32_t s = part.s; s < part.s + part.columns; ++s) {
        covered_[Cell(r, s)] = true;
        partAt_[Cell(r, s)] = k;
        Join(corner, Plate(r, s));
      }
  }

  // The two cells facing each other across a seam: p before it, q after.
  struct SeamPair {
    std::int32_t pr, ps, qr, qs;
  };
  // The pair at stud k of the seam just before cell (r, s) (along r when
  // alongR, else along s); none where a cell lies beyond the footprint.
  std::optional<SeamPair> PairAt(std::int32_t r, std::int32_t s, bool alongR, std::int32_t k) const {
    const std::int32_t qr = alongR ? r : r + k, qs = alongR ? s + k : s;
    const SeamPair pair{alongR ? qr - 1 : qr, alongR ? qs : qs - 1, qr, qs};
    if (pair.pr < first_ || pair.ps < first_ || qr >= first_ + n_ || qs >= first_ + n_) return std::nullopt;
    return pair;
  }

  // Ties the baseplates on either side of the seam just before cell (r, s)
  // (along r when alongR, else along s) with a 1 x 2 plate on the first open
  // pair of cells, if the two are not tied yet.
  void TieSeam(std::int32_t r, std::int32_t s, bool alongR) {
    const std::int32_t a = Plate(alongR ? r - 1 : r, alongR ? s : s - 1), b = Plate(r, s);
    if (Root(a) == Root(b)) return;
    for (std::int32_t k = 0; k < kSide; ++k) {
      const std::optional<SeamPair> pair = PairAt(r, s, alongR, k);
      if (!pair || !Open(pair->pr, pair->ps) || !Open(pair->qr, pair->qs)) continue;
      covered_[Cell(pair->pr, pair->ps)] = covered_[Cell(pair->qr, pair->qs)] = true;
      tieParts_[ties_++] = OneByTwo(*pair, kPlate1x2, kBaseplateColour);
      Join(a, b);
      return;
    }
    if (RecutAcross(r, s, alongR)) Join(a, b);
  }

  // A part of this kind (a 1 x 2) over the pair, on the ground.
  static PlacedPart OneByTwo(const SeamPair& pair, std::size_t kind, std::int32_t colour) {
    return {kind, pair.pr, pair.ps, 1 + pair.qr - pair.pr, 1 + pair.qs - pair.ps, 0, colour};
  }

  // Where the ground covers the seam wherever both sides lie in the
  // footprint (a sea one plate thick tiled in parts that end at it), a pair
  // of ground parts of one colour and height facing each other across it is
  // cut anew: a 1 x 2 over the seam, the rest of the two filled again with
  // the largest parts that fit, at the pair that takes the fewest parts.
  bool RecutAcross(std::int32_t r, std::int32_t s, bool alongR) {
    std::optional<SeamPair> best;
    std::int32_t fewest = 0;
    for (std::int32_t k = 0; k < kSide; ++k) {
      const std::optional<SeamPair> pair = PairAt(r, s, alongR, k);
      const std::int32_t parts = pair ? Refill(*pair, false) : 0;
      if (parts > 0 && (!best || parts < fewest)) best = pair, fewest = parts;
    }
    if (best) Refill(*best, true);
    return best.has_value();
  }

  // The parts that cover the two ground parts on cells p and q with a 1 x 2
  // over p and q, or 0 where that cannot be (either open, one part, colours
  // or heights that differ, a part not made in the colour). Lays them when
  // `lay`: the 1 x 2 and one more in the two parts' places, the rest after.
  std::int32_t Refill(const SeamPair& pair, bool lay) {
    const std::int32_t pk = partAt_[Cell(pair.pr, pair.ps)], qk = partAt_[Cell(pair.qr, pair.qs)];
    if (pk == kNoPart || qk == kNoPart || pk == qk) return 0;
    const PlacedPart pp = ground_[pk], qp = ground_[qk];
    const std::int32_t height = kPartKinds[pp.kind].height;
    const auto tie = FindPartKind(1, 2, height);
    if (pp.colour != qp.colour || height != kPartKinds[qp.kind].height || !tie ||
        !PartMadeIn(*tie, pp.colour))
      return 0;
    // The two parts' cells, in the box round them, less p and q.
    const std::int32_t r0 = std::min(pp.r, qp.r), s0 = std::min(pp.s, qp.s);
    std::array<bool, kPairBox * kPairBox> open{};
    for (const PlacedPart& part : {pp, qp})
      for (std::int32_t x = part.r; x < part.r + part.rows; ++x)
        for (std::int32_t y = part.s; y < part.s + part.columns; ++y) open[(x - r0) * kPairBox + y - s0] = true;
    open[(pair.pr - r0) * kPairBox + pair.ps - s0] = open[(pair.qr - r0) * kPairBox + pair.qs - s0] = false;
    const auto place = [&](const PlacedPart& part, std::int32_t slot) {
      ground_[slot] = part;
      TieOver(slot);
    };
    if (lay) place(OneByTwo(pair, *tie, pp.colour), pk);
    std::int32_t parts = 1;
    for (std::int32_t x = 0; x < kPairBox; ++x)
      for (std::int32_t y = 0; y < kPairBox; ++y) {
        if (!open[x * kPairBox + y]) continue;
        const auto fits = [&](std::int32_t rows, std::int32_t columns) {
          if (x + rows > kPairBox || y + columns > kPairBox) return false;
          for (std::int32_t i = x; i < x + rows; ++i)
            for (std::int32_t j = y; j < y + columns; ++j)
              if (!open[i * kPairBox + j]) return false;
          return true;
        };
        std::optional<std::size_t> kind;
        std::int32_t rows = 0, columns = 0;
        for (std::size_t k = 0; k < kPartKinds.size(); ++k) {
          const PartKind& part = kPartKinds[k];
          if (part.height != height || !PartMadeIn(k, pp.colour) ||
              (kind && part.width * part.length <= kPartKinds[*kind].width * kPartKinds[*kind].length))
            continue;
          for (const auto& [a, b] : {std::pair{part.width, part.length}, std::pair{part.length, part.width}})
            if (fits(a, b)) {
              kind = k, rows = a, columns = b;
              break;
            }
        }
        if (!kind) return 0;
        for (std::int32_t i = x; i < x + rows; ++i)
          for (std::int32_t j = y; j < y + columns; ++j) open[i * kPairBox + j] = false;
        if (lay) place({*kind, r0 + x, s0 + y, rows, columns, pp.z, pp.colour}, parts == 1 ? qk : groundCount_++);
        ++parts;
      }
    // Two 1 x 1 parts became the 1 x 2: the last part fills the second's place.
    if (lay && parts == 1 && qk != --groundCount_) place(ground_[groundCount_], qk);
    if (lay) recut_ += parts - 2;
    return parts;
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
  std::array<std::int32_t, kMaxCells> partAt_{};  // the ground part on a cell, or kNoPart
  std::array<std::int32_t, kMaxPlates> parent_{};
  std::array<PlacedPart, 2 * kMaxPlates> tieParts_{};
  std::int32_t ties_ = 0;
  std::int32_t recut_ = 0;  // parts added by cutting ground parts anew across seams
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
