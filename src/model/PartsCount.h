#pragma once
// The parts list of a model: how many of each part in each real brick colour.
// The counts live in a fixed table (the parts by the palette), so a model of
// any size takes the same memory. Colours are always palette colours a part
// is made in: a parts list is for buying, and exact landscape colours cannot
// be bought.

#include <array>
#include <cstdint>

#include "model/BrickModel.h"
#include "model/BuildPlan.h"
#include "model/LDrawPalette.h"
#include "model/PartCatalogue.h"

namespace terrabrick {

class PartsCount : public ElementSink, public PlanSink {
 public:
  // The range applies to the 1 x 1 model's elements; a plan's parts come coloured.
  explicit PartsCount(ColourRange range = ColourRange::Current) : matcher_(range) {}
  void Put(const BrickElement& element) override { PutStack(element, 1); }
  void PutStack(const BrickElement& first, std::int32_t count) override;
  // The build-ready model's parts: already in palette colours.
  void BeginLayer(std::int32_t) override {}
  void Put(const PlacedPart& part) override;
  void EndLayer(std::int32_t) override {}
  bool TakesRepeats() const override { return true; }
  void Repeat(std::span<const std::vector<PlacedPart>> period, std::uint64_t times) override;

  // Count of part kPartKinds[kind] in palette colour colourIndex.
  std::uint64_t Count(std::size_t kind, std::size_t colourIndex) const {
    return counts_[kind][colourIndex];
  }
  std::uint64_t Total() const { return total_; }
  // Lots: the parts and colours that occur, each counted once.
  std::size_t Lots() const;

 private:
  void Add(const PlacedPart& part, std::uint64_t times);

  LDrawColourMatcher matcher_;
  std::array<std::array<std::uint64_t, kMaxPaletteSize>, kPartKinds.size()> counts_{};
  std::uint64_t total_ = 0;
};

// Calls visit(part, colour, quantity) for every part and colour that occurs,
// in list order: by part in catalogue order, then by colour code.
template <typename Visit>
void ForEachPartsEntry(const PartsCount& counts, Visit visit) {
  const auto palette = LDrawPalette();
  for (std::size_t part = 0; part < kPartKinds.size(); ++part)
    for (std::size_t k = 0; k < palette.size(); ++k)
      if (const std::uint64_t n = counts.Count(part, k); n > 0) visit(kPartKinds[part], palette[k], n);
}

}  // namespace terrabrick
