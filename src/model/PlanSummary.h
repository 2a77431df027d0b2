#pragma once
// Counts a plan as it passes: parts, layers, and pieces (sets of parts held
// together, a part joined to another when it sits directly on it). Keeps only
// the topmost part of each column, so memory stays bounded whatever the height.

#include <array>
#include <cstdint>

#include "model/BuildPlan.h"
#include "terrain/HeightGrid.h"

namespace terrabrick {

class PlanSummary : public PlanSink {
 public:
  void BeginLayer(std::int32_t z) override;
  void Put(const PlacedPart& part) override;
  void EndLayer(std::int32_t z) override;

  std::uint64_t Parts() const { return parts_; }
  std::uint64_t Layers() const { return layers_; }
  // Every part starts as a piece of its own; each join of two pieces makes one.
  std::uint64_t Pieces() const { return parts_ - joins_; }
  // A name for the piece of the column's topmost part so far, the same for
  // every column on that piece until the next layer ends.
  std::uint32_t PieceUnder(std::int32_t r, std::int32_t s) {
    const std::uint32_t part = topPart_[Column(r, s)];
    return part == kNoPart ? kNoPart : Root(part);
  }

 private:
  static constexpr std::int32_t kSide = kInnerSize;  // columns run -64 .. 63 at most
  static constexpr std::int32_t kColumns = kSide * kSide;
  static constexpr std::uint32_t kNoPart = 0xFFFFFFFFu;
  // Room for the labels of every column's top part plus one layer of new parts.
  static constexpr std::uint32_t kLabels = 3 * kColumns;

  static std::int32_t Column(std::int32_t r, std::int32_t s) {
    return (r + kSide / 2) * kSide + s + kSide / 2;
  }
  std::uint32_t Root(std::uint32_t label);
  void Relabel();

  std::uint64_t parts_ = 0, layers_ = 0, joins_ = 0;
  std::array<std::uint32_t, kColumns> topPart_ = Filled(kNoPart);
  std::array<std::int32_t, kColumns> topZ_{};
  std::array<std::uint32_t, kLabels> parent_{};
  std::uint32_t nextLabel_ = 0;

  static std::array<std::uint32_t, kColumns> Filled(std::uint32_t value) {
    std::array<std::uint32_t, kColumns> a;
    a.fill(value);
    return a;
  }
};

}  // namespace terrabrick
