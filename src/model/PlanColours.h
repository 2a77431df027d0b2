#pragma once
// The colour rules the build-ready model obeys, in one place: the colour the
// 1 x 1 model gives each element (visible cells keep it) and whether a part is
// made in a colour.

#include <cstddef>
#include <cstdint>

#include "display/Classification.h"
#include "model/LDrawPalette.h"

namespace terrabrick {

class PlanColours {
 public:
  explicit PlanColours(ColourRange range) : matcher_(range) {}
  // The LDraw colour code of a 1 x 1 element (kBrick1x1 or kPlate1x1) of this
  // landscape colour, as the 1 x 1 LDraw model writes it.
  std::int32_t ElementColour(Colour colour, std::size_t kind);
  // Whether the part (an index into kPartKinds) is made in this colour.
  bool MadeIn(std::size_t kind, std::int32_t code) const;
  // The colour for a part that shows nowhere: one common colour, so that
  // hidden parts merge and come in one colour; -1 when the part is made in
  // none of the candidates.
  std::int32_t Interior(std::size_t kind) const;

 private:
  LDrawColourMatcher matcher_;
};

}  // namespace terrabrick
