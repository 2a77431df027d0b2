#pragma once
// The parts list of a model: how many of each part in each real brick colour.
// The counts live in a fixed table (the parts by the palette), so a model of
// any size takes the same memory. Colours are always palette colours a part
// is made in: a parts list is for buying, and exact landscape colours cannot
// be bought.

#include <array>
#include <cstdint>

#include "export/BrickModel.h"
#include "export/BuildPlan.h"
#include "export/LDrawPalette.h"
#include "export/PartCatalogue.h"
#include "export/SafeFile.h"

namespace terrabrick {

class PartsCount : public ElementSink, public PlanSink {
 public:
  void Put(const BrickElement& element) override { PutStack(element, 1); }
  void PutStack(const BrickElement& first, std::int32_t count) override;
  // The build-ready model's parts: already in palette colours.
  void BeginLayer(std::int32_t) override {}
  void Put(const PlacedPart& part) override;
  void EndLayer(std::int32_t) override {}

  // Count of part kPartKinds[kind] in palette colour colourIndex.
  std::uint64_t Count(std::size_t kind, std::size_t colourIndex) const {
    return counts_[kind][colourIndex];
  }
  std::uint64_t Total() const { return total_; }

 private:
  LDrawColourMatcher matcher_;
  std::array<std::array<std::uint64_t, kMaxPaletteSize>, kPartKinds.size()> counts_{};
  std::uint64_t total_ = 0;
};

// The list as Rebrickable imports it: one line per part and colour that
// occurs, by part (in kPartKinds order) and then LDraw colour code, under the
// header "Part,Color,Quantity,Description,LDraw colour": Rebrickable's part
// number and colour id and the quantity, then the part's name and the
// colour's LDraw name for the reader (the import ignores further columns); CR LF.
void WritePartsCsv(SafeFile& file, const PartsCount& counts);

// A BrickLink wanted list: <INVENTORY> with one <ITEM> of item type P per
// part and colour that occurs, in the order of the CSV list, its REMARKS the
// colour's LDraw name; CR LF.
void WriteBrickLinkXml(SafeFile& file, const PartsCount& counts);

}  // namespace terrabrick
