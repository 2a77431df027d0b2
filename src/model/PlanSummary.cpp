#include "model/PlanSummary.h"

#include "model/PartCatalogue.h"

namespace terrabrick {

void PlanSummary::BeginLayer(std::int32_t) { ++layers_; }

std::uint32_t PlanSummary::Root(std::uint32_t label) {
  while (parent_[label] != label) label = parent_[label] = parent_[parent_[label]];
  return label;
}

void PlanSummary::Put(const PlacedPart& part) {
  ++parts_;
  const std::uint32_t label = nextLabel_++;
  parent_[label] = label;
  const std::int32_t height = kPartKinds[part.kind].height;
  for (std::int32_t x = 0; x < part.rows; ++x)
    for (std::int32_t y = 0; y < part.columns; ++y) {
      const std::int32_t i = Column(part.r + x, part.s + y);
      if (topPart_[i] != kNoPart && topZ_[i] == part.z) {
        const std::uint32_t below = Root(topPart_[i]), self = Root(label);
        if (below != self) parent_[below] = self, ++joins_;
      }
      topPart_[i] = label;
      topZ_[i] = part.z + height;
    }
}

void PlanSummary::EndLayer(std::int32_t) {
  if (nextLabel_ > kLabels - kColumns) Relabel();
}

// Gives the pieces that columns still stand on fresh labels from 0, so the
// table never fills: at most one label per column survives.
void PlanSummary::Relabel() {
  std::array<std::uint32_t, kColumns> roots;
  for (std::int32_t i = 0; i < kColumns; ++i)
    roots[i] = topPart_[i] == kNoPart ? kNoPart : Root(topPart_[i]);
  std::array<std::uint32_t, kLabels> rename;
  rename.fill(kNoPart);
  std::uint32_t next = 0;
  for (std::int32_t i = 0; i < kColumns; ++i) {
    if (roots[i] == kNoPart) continue;
    if (rename[roots[i]] == kNoPart) rename[roots[i]] = next++;
    topPart_[i] = rename[roots[i]];
  }
  for (std::uint32_t k = 0; k < next; ++k) parent_[k] = k;
  nextLabel_ = next;
}

}  // namespace terrabrick
