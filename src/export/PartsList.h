#pragma once
// The parts list of a model: how many of each part in each real brick colour.
// The counts live in a fixed table (two parts by the palette), so a model of
// any size takes the same memory. Colours are always palette colours: a
// parts list is for buying, and exact landscape colours cannot be bought.

#include <array>
#include <cstdint>

#include "export/BrickModel.h"
#include "export/LDrawPalette.h"
#include "export/PartCatalogue.h"
#include "export/SafeFile.h"

namespace terrabrick {

class PartsCount : public ElementSink {
 public:
  void Put(const BrickElement& element) override;

  // Count of part (an index into kPartKinds) in palette colour colourIndex.
  std::uint64_t Count(std::size_t part, std::size_t colourIndex) const {
    return counts_[part][colourIndex];
  }
  std::uint64_t Total() const { return total_; }

 private:
  LDrawColourMatcher matcher_;
  std::array<std::array<std::uint64_t, kMaxPaletteSize>, kPartKinds.size()> counts_{};
  std::uint64_t total_ = 0;
};

// One line per part and colour that occurs, by part in catalogue order (the
// brick 3005 before the plate 3024) and then by colour code,
// under the header "Part,Description,Colour code,Colour name,Quantity"; CR LF.
void WritePartsCsv(SafeFile& file, const PartsCount& counts);

// A BrickLink wanted list: <INVENTORY> with one <ITEM> of item type P per
// part and colour that occurs, in the order of the CSV list; CR LF.
void WriteBrickLinkXml(SafeFile& file, const PartsCount& counts);

}  // namespace terrabrick
