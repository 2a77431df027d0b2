#include "model/PlanColours.h"

#include <algorithm>
#include <array>

#include "model/PartColours.h"

namespace terrabrick {

std::int32_t PlanColours::ElementColour(Colour colour, std::size_t kind) {
  return matcher_.Nearest(colour, kind).code;
}

bool PlanColours::MadeIn(std::size_t kind, std::int32_t code) const {
  return PartMadeIn(kind, code);
}

bool PlanColours::CloseEnough(std::int32_t from, std::int32_t to) {
  return LDrawDeltaE(from, to) <= kRecolourLimit;
}

std::int32_t PlanColours::Between(std::size_t kind, std::int32_t a, std::int32_t b) const {
  std::int32_t best = -1;
  double nearest = kRecolourLimit;
  for (const LDrawColour& colour : LDrawPalette()) {
    if (!MadeIn(kind, colour.code) || !ColourAllowed(range_, colour.code)) continue;
    const double far = std::max(LDrawDeltaE(a, colour.code), LDrawDeltaE(b, colour.code));
    if (best < 0 ? far <= nearest : far < nearest) {
      nearest = far;
      best = colour.code;
    }
  }
  return best;
}

std::int32_t PlanColours::Interior(std::size_t kind) const {
  // Light bluish grey, then other colours that most parts come in.
  static constexpr std::array<std::int32_t, 5> kCandidates = {71, 72, 0, 15, 4};
  for (const std::int32_t code : kCandidates)
    if (MadeIn(kind, code)) return code;
  return -1;
}

}  // namespace terrabrick
