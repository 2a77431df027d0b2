#include "render/BrickShades.h"

#include "model/LDrawPalette.h"

namespace terrabrick {

namespace {
constexpr std::int32_t kDirectColour = 0x2000000;  // LDraw: 0x2RRGGBB is that colour itself
constexpr std::uint32_t kUnknownRgb = 0x808080;

Shade Scaled(Shade c, double k) { return {c.r * k, c.g * k, c.b * k}; }
Shade Towards(Shade c, Shade to, double share) {
  return {c.r + (to.r - c.r) * share, c.g + (to.g - c.g) * share, c.b + (to.b - c.b) * share};
}
}  // namespace

Colour PartColour(std::int32_t code) {
  if (const LDrawColour* colour = FindLDrawColour(code)) return ColourFromRgb(colour->rgb);
  if ((code & ~0xFFFFFF) == kDirectColour) return ColourFromRgb(static_cast<std::uint32_t>(code));
  return ColourFromRgb(kUnknownRgb);
}

BrickShades ShadesOf(Colour colour, bool faded) {
  const Shade c{Red(colour) / 255.0, Green(colour) / 255.0, Blue(colour) / 255.0};
  const double luminance = 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
  // Black and the darkest colours take a grey edge, or their edges would vanish.
  const Shade edge = luminance < 0.12 ? Shade{0.5, 0.5, 0.5} : Scaled(c, 0.3);
  BrickShades s{c, Scaled(c, 0.8), Scaled(c, 0.62), edge};
  if (faded) {
    const Shade white{1, 1, 1};
    s = {Towards(s.top, white, 0.72), Towards(s.left, white, 0.72), Towards(s.right, white, 0.72),
         Towards(s.edge, white, 0.55)};
  }
  return s;
}

}  // namespace terrabrick
