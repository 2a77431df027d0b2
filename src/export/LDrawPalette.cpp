#include "export/LDrawPalette.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "display/Classification.h"

namespace terrabrick {

namespace {

// Solid colours in current production, code, name, RGB and BrickLink id as the
// LDraw and BrickLink colour lists give them. Retired colours (the old greys
// and brown among them) are left out: a parts list should be buyable.
constexpr std::array kPalette = {
    LDrawColour{0, "Black", 0x1B2A34, 11},
    LDrawColour{1, "Blue", 0x1E5AA8, 7},
    LDrawColour{2, "Green", 0x00852B, 6},
    LDrawColour{3, "Dark Turquoise", 0x069D9F, 39},
    LDrawColour{4, "Red", 0xB40000, 5},
    LDrawColour{5, "Dark Pink", 0xD3359D, 47},
    LDrawColour{10, "Bright Green", 0x58AB41, 36},
    LDrawColour{11, "Light Turquoise", 0x00AAA4, 40},
    LDrawColour{13, "Pink", 0xF6A9BB, 23},
    LDrawColour{14, "Yellow", 0xFAC80A, 3},
    LDrawColour{15, "White", 0xF4F4F4, 1},
    LDrawColour{19, "Tan", 0xD7BA8C, 2},
    LDrawColour{22, "Purple", 0x671F81, 24},
    LDrawColour{25, "Orange", 0xD67923, 4},
    LDrawColour{26, "Magenta", 0x901F76, 71},
    LDrawColour{27, "Lime", 0xA5CA18, 34},
    LDrawColour{28, "Dark Tan", 0x897D62, 69},
    LDrawColour{29, "Bright Pink", 0xFF9ECD, 104},
    LDrawColour{30, "Medium Lavender", 0xA06EB9, 157},
    LDrawColour{31, "Lavender", 0xCDA4DE, 154},
    LDrawColour{70, "Reddish Brown", 0x5F3109, 88},
    LDrawColour{71, "Light Bluish Grey", 0xA0A5A9, 86},
    LDrawColour{72, "Dark Bluish Grey", 0x6C6E68, 85},
    LDrawColour{73, "Medium Blue", 0x7396C8, 42},
    LDrawColour{74, "Medium Green", 0x7FC475, 37},
    LDrawColour{77, "Light Pink", 0xFECCCF, 56},
    LDrawColour{78, "Light Nougat", 0xFFC995, 90},
    LDrawColour{84, "Medium Nougat", 0xAA7D55, 150},
    LDrawColour{85, "Medium Lilac", 0x441A91, 89},
    LDrawColour{92, "Nougat", 0xBB805A, 28},
    LDrawColour{112, "Medium Bluish Violet", 0x4861AC, 97},
    LDrawColour{115, "Medium Lime", 0xB7D425, 76},
    LDrawColour{120, "Light Lime", 0xDEEA92, 35},
    LDrawColour{125, "Light Orange", 0xF9A777, 32},
    LDrawColour{151, "Very Light Bluish Grey", 0xE6E3E0, 99},
    LDrawColour{191, "Bright Light Orange", 0xF8BB3D, 110},
    LDrawColour{212, "Bright Light Blue", 0x9FC3E9, 105},
    LDrawColour{226, "Bright Light Yellow", 0xFFF03A, 103},
    LDrawColour{232, "Sky Blue", 0x7DBFDD, 87},
    LDrawColour{272, "Dark Blue", 0x0A3463, 63},
    LDrawColour{288, "Dark Green", 0x184632, 80},
    LDrawColour{308, "Dark Brown", 0x352100, 120},
    LDrawColour{320, "Dark Red", 0x720E0F, 59},
    LDrawColour{321, "Dark Azure", 0x078BC9, 153},
    LDrawColour{322, "Medium Azure", 0x36AEBF, 156},
    LDrawColour{323, "Light Aqua", 0xADC3C0, 152},
    LDrawColour{326, "Yellowish Green", 0xDFEEA5, 158},
    LDrawColour{330, "Olive Green", 0x9B9A5A, 155},
    LDrawColour{335, "Sand Red", 0xD67572, 58},
    LDrawColour{366, "Earth Orange", 0xFA9C1C, 29},
    LDrawColour{378, "Sand Green", 0xA0BCAC, 48},
    LDrawColour{379, "Sand Blue", 0x597184, 55},
    LDrawColour{484, "Dark Orange", 0xA95500, 68},
};

static_assert(kPalette.size() <= kMaxPaletteSize);
static_assert(std::is_sorted(kPalette.begin(), kPalette.end(),
                             [](const LDrawColour& a, const LDrawColour& b) {
                               return a.code < b.code;
                             }));

struct Lab {
  double L, a, b;
};

double Linear(unsigned component) {
  const double c = component / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double LabF(double t) {
  constexpr double kDelta = 6.0 / 29.0;
  return t > kDelta * kDelta * kDelta ? std::cbrt(t) : t / (3 * kDelta * kDelta) + 4.0 / 29.0;
}

// sRGB components to CIELAB under the D65 white point.
Lab ToLab(unsigned red, unsigned green, unsigned blue) {
  const double r = Linear(red), g = Linear(green), b = Linear(blue);
  const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
  const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
  const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
  const double fy = LabF(y);
  return {116 * fy - 16, 500 * (LabF(x) - fy), 200 * (fy - LabF(z))};
}

std::array<Lab, kPalette.size()> PaletteLab() {
  std::array<Lab, kPalette.size()> lab{};
  for (std::size_t k = 0; k < kPalette.size(); ++k) {
    const std::uint32_t rgb = kPalette[k].rgb;
    lab[k] = ToLab(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF);
  }
  return lab;
}

std::size_t Slot(Colour colour, std::size_t slots) {
  return (colour * 0x9E3779B1u >> 8) % slots;  // spreads the ramps' neighbouring colours
}

}  // namespace

std::span<const LDrawColour> LDrawPalette() { return kPalette; }

std::size_t NearestLDrawColourIndex(Colour colour) {
  // CIELAB bends the hue of a deep pure blue towards violet: the sea would
  // come out Medium Lilac. It is built in Blue, the nearest of the blues.
  constexpr std::int32_t kSeaCode = 1;
  if (colour == kWaterColour) {
    for (std::size_t k = 0; k < kPalette.size(); ++k)
      if (kPalette[k].code == kSeaCode) return k;
  }
  static const std::array<Lab, kPalette.size()> paletteLab = PaletteLab();
  const Lab c = ToLab(Red(colour), Green(colour), Blue(colour));
  std::size_t best = 0;
  double bestDistance = std::numeric_limits<double>::infinity();
  for (std::size_t k = 0; k < paletteLab.size(); ++k) {
    const Lab& p = paletteLab[k];
    const double d = (c.L - p.L) * (c.L - p.L) + (c.a - p.a) * (c.a - p.a) +
                     (c.b - p.b) * (c.b - p.b);
    if (d < bestDistance) {
      bestDistance = d;
      best = k;
    }
  }
  return best;
}

LDrawColourMatcher::LDrawColourMatcher() { keys_.fill(kEmpty); }

std::size_t LDrawColourMatcher::Index(Colour colour) {
  std::size_t slot = Slot(colour, kSlots);
  while (keys_[slot] != kEmpty) {
    if (keys_[slot] == colour) return index_[slot];
    slot = (slot + 1) % kSlots;
  }
  const std::size_t nearest = NearestLDrawColourIndex(colour);
  if (used_ < kMaxUsed) {
    keys_[slot] = colour;
    index_[slot] = static_cast<std::uint8_t>(nearest);
    ++used_;
  }
  return nearest;
}

}  // namespace terrabrick
