#include "booklet/BookletLayout.h"

#include <string>

#include "model/BrickModel.h"
#include "terrain/Arithmetic.h"

namespace terrabrick {

PlanRect Footprint::PlanRectOf(const PlacedPart& part) const {
  // 64-bit: a hand-made or broken plan must not overflow on the way to the check.
  const std::int64_t a0 = std::int64_t{firstR} + rows - part.r - part.rows;
  const std::int64_t d0 = std::int64_t{part.s} - firstS;
  if (part.rows < 1 || part.columns < 1 || a0 < 0 || d0 < 0 || a0 + part.rows > rows ||
      d0 + part.columns > columns)
    throw Error("Part at row " + std::to_string(part.r) + ", column " +
                       std::to_string(part.s) + " lies outside the model's footprint");
  return {static_cast<std::int32_t>(a0), static_cast<std::int32_t>(d0),
          static_cast<std::int32_t>(a0 + part.rows), static_cast<std::int32_t>(d0 + part.columns)};
}

Footprint FootprintOfBlockStep(std::int32_t blockStep) {
  const BlockSampling sampling(blockStep);
  return {sampling.First(), sampling.First(), sampling.count, sampling.count};
}

std::uint32_t SectionsCovered(const Footprint& footprint, const PlanRect& rect) {
  std::uint32_t mask = 0;
  for (std::int32_t d = rect.d0 / kSectionStuds; d <= (rect.d1 - 1) / kSectionStuds; ++d)
    for (std::int32_t a = rect.a0 / kSectionStuds; a <= (rect.a1 - 1) / kSectionStuds; ++a)
      mask |= 1u << footprint.SectionAt(a * kSectionStuds, d * kSectionStuds);
  return mask;
}

}  // namespace terrabrick
