#include "model/PlanColours.h"

#include <array>

#include "model/PartColours.h"

namespace terrabrick {

std::int32_t PlanColours::ElementColour(Colour colour, std::size_t kind) {
  return matcher_.Nearest(colour, kind).code;
}

bool PlanColours::MadeIn(std::size_t kind, std::int32_t code) const {
  return PartMadeIn(kind, code);
}

std::int32_t PlanColours::Interior(std::size_t kind) const {
  // Light bluish grey, then other colours that most parts come in.
  static constexpr std::array<std::int32_t, 5> kCandidates = {71, 72, 0, 15, 4};
  for (const std::int32_t code : kCandidates)
    if (MadeIn(kind, code)) return code;
  return -1;
}

}  // namespace terrabrick
