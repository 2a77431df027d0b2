#pragma once
// The colours a brick is drawn in: its LDraw colour on top, darker on the
// sides (light from above and the left), and edge lines dark on light parts
// and lighter on dark ones, as building instructions draw them. A faded part
// (built in an earlier step) goes most of the way towards white but keeps
// its edges visible on a white page.

#include <cstdint>

#include "display/Colour.h"

namespace terrabrick {

struct Shade {
  double r, g, b;
};

struct BrickShades {
  Shade top;
  Shade left;   // the side facing the rows' far end (+r)
  Shade right;  // the side facing the columns' far end (+s)
  Shade edge;
};

// 0xRRGGBB of an LDraw colour code: the palette's colours and LDraw's direct
// colours (0x2RRGGBB); mid grey for anything else.
Colour PartColour(std::int32_t code);

BrickShades ShadesOf(Colour colour, bool faded);

}  // namespace terrabrick
