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
  explicit PlanColours(ColourRange range) : matcher_(range), range_(range) {}
  // The LDraw colour code of a 1 x 1 element (kBrick1x1 or kPlate1x1) of this
  // landscape colour, as the 1 x 1 LDraw model writes it.
  std::int32_t ElementColour(Colour colour, std::size_t kind);
  // Whether the part (an index into kPartKinds) is made in this colour.
  bool MadeIn(std::size_t kind, std::int32_t code) const;
  // Whether a visible cell may show `to` instead of its colour `from`, to
  // tie a column that would otherwise stand alone: the two look close
  // (CIELAB ΔE, as the colour choice measures, at most kRecolourLimit:
  // wide enough for the bands that meet on a model's walls, such as green
  // beside dark bluish grey at 64, short of sand beside the sea at 124).
  static bool CloseEnough(std::int32_t from, std::int32_t to);
  static constexpr double kRecolourLimit = 70;
  // The colour of the range, made in the part, nearest to both colours (the
  // larger ΔE the least) where both are CloseEnough to it; -1 where none is.
  std::int32_t Between(std::size_t kind, std::int32_t a, std::int32_t b) const;
  // The colour for a part that shows nowhere: one common colour, so that
  // hidden parts merge and come in one colour; -1 when the part is made in
  // none of the candidates.
  std::int32_t Interior(std::size_t kind) const;

 private:
  LDrawColourMatcher matcher_;
  ColourRange range_;
};

}  // namespace terrabrick
