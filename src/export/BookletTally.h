#pragma once
// The first pass over the plan: what the cover and the parts pages need to
// know before the first step is drawn. The plan is deterministic, so the
// booklet plans twice rather than keep a model of any size in memory.

#include <array>
#include <cstdint>

#include "export/BookletLayout.h"
#include "export/LDrawPalette.h"
#include "export/PartCatalogue.h"

namespace terrabrick {

// The palette entry of an LDraw colour code; fails for a code not in it.
std::size_t PaletteIndexOfCode(std::int32_t code);

// Counts of each part in each palette colour, in a fixed table.
class PartTally {
 public:
  void Add(std::size_t kind, std::size_t colourIndex) {
    ++counts_[kind][colourIndex];
    ++total_;
  }
  std::uint64_t Count(std::size_t kind, std::size_t colourIndex) const {
    return counts_[kind][colourIndex];
  }
  std::uint64_t Total() const { return total_; }
  // Entries with a count, the lines of the parts list.
  std::size_t Entries() const;
  void Clear();

  // Calls visit(kind, colourIndex, count) for each entry with a count, in
  // parts list order: by part, then by colour code.
  template <typename Visit>
  void ForEach(Visit visit) const {
    for (std::size_t kind = 0; kind < kPartKinds.size(); ++kind)
      for (std::size_t k = 0; k < kMaxPaletteSize; ++k)
        if (counts_[kind][k] > 0) visit(kind, k, counts_[kind][k]);
  }

 private:
  std::array<std::array<std::uint64_t, kMaxPaletteSize>, kPartKinds.size()> counts_{};
  std::uint64_t total_ = 0;
};

class BookletTally : public PlanSink {
 public:
  explicit BookletTally(const Footprint& footprint) : footprint_(footprint) {}
  void BeginLayer(std::int32_t z) override;
  void Put(const PlacedPart& part) override;
  void EndLayer(std::int32_t z) override;

  const PartTally& Parts() const { return parts_; }
  int Layers() const { return layers_; }
  // The (layer, section) pages: one per section a layer's parts cover.
  int StepPages() const { return stepPages_; }

 private:
  Footprint footprint_;
  PartTally parts_;
  std::uint32_t covered_ = 0;
  std::size_t layerParts_ = 0;
  int layers_ = 0;
  int stepPages_ = 0;
};

}  // namespace terrabrick
