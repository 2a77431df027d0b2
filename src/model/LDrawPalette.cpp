#include "model/LDrawPalette.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "display/Classification.h"
#include "model/PartCatalogue.h"
#include "model/PartColours.h"

namespace terrabrick {

namespace {

// Every solid colour of LDConfig.ldr in the LDraw parts library, release
// 2024-12-19 (Debian's ldraw-parts-free 2502): code, name and RGB value; the
// transparent, chrome, pearl, metallic, milky, glitter, speckle and rubber
// finishes are left out. BrickLink ids: BrickLink Studio's colour table
// (BrickLink id, LDraw code, LEGO number) as copied on 2026-06-28;
// Rebrickable ids: Rebrickable's colors.csv (rebrickable.com/downloads) of
// the same day, matched by name. The tests check the LDraw fields against
// LDConfig.ldr and the ids against both tables (see scripts/cut_brick_data.py).
constexpr std::array kPalette = {
    LDrawColour{0, "Black", 0x1B2A34, 11, 0},
    LDrawColour{1, "Blue", 0x1E5AA8, 7, 1},
    LDrawColour{2, "Green", 0x00852B, 6, 2},
    LDrawColour{3, "Dark Turquoise", 0x069D9F, 39, 3},
    LDrawColour{4, "Red", 0xB40000, 5, 4},
    LDrawColour{5, "Dark Pink", 0xD3359D, 47, 5},
    LDrawColour{6, "Brown", 0x543324, 8, 6},
    LDrawColour{7, "Light Grey", 0x8A928D, 9, 7},
    LDrawColour{8, "Dark Grey", 0x545955, 10, 8},
    LDrawColour{9, "Light Blue", 0x97CBD9, 62, 9},
    LDrawColour{10, "Bright Green", 0x58AB41, 36, 10},
    LDrawColour{11, "Light Turquoise", 0x00AAA4, 40, 11},
    LDrawColour{12, "Salmon", 0xF06D61, 25, 12},
    LDrawColour{13, "Pink", 0xF6A9BB, 23, 13},
    LDrawColour{14, "Yellow", 0xFAC80A, 3, 14},
    LDrawColour{15, "White", 0xF4F4F4, 1, 15},
    LDrawColour{17, "Light Green", 0xADD9A8, 38, 17},
    LDrawColour{18, "Light Yellow", 0xFFD67F, 33, 18},
    LDrawColour{19, "Tan", 0xD7BA8C, 2, 19},
    LDrawColour{20, "Light Violet", 0xAFBED6, 44, 20},
    LDrawColour{22, "Purple", 0x671F81, 24, 22},
    LDrawColour{23, "Dark Blue Violet", 0x0E3E9A, 109, 23},
    LDrawColour{25, "Orange", 0xD67923, 4, 25},
    LDrawColour{26, "Magenta", 0x901F76, 71, 26},
    LDrawColour{27, "Lime", 0xA5CA18, 34, 27},
    LDrawColour{28, "Dark Tan", 0x897D62, 69, 28},
    LDrawColour{29, "Bright Pink", 0xFF9ECD, 104, 29},
    LDrawColour{30, "Medium Lavender", 0xA06EB9, 157, 30},
    LDrawColour{31, "Lavender", 0xCDA4DE, 154, 31},
    LDrawColour{68, "Very Light Orange", 0xFDC383, 96, 68},
    LDrawColour{69, "Bright Reddish Lilac", 0x8A12A8, 93, 69},
    LDrawColour{70, "Reddish Brown", 0x5F3109, 88, 70},
    LDrawColour{71, "Light Bluish Grey", 0x969696, 86, 71},
    LDrawColour{72, "Dark Bluish Grey", 0x646464, 85, 72},
    LDrawColour{73, "Medium Blue", 0x7396C8, 42, 73},
    LDrawColour{74, "Medium Green", 0x7FC475, 37, 74},
    LDrawColour{77, "Light Pink", 0xFECCCF, 56, 77},
    LDrawColour{78, "Light Nougat", 0xFFC995, 90, 78},
    LDrawColour{84, "Medium Nougat", 0xAA7D55, 150, 84},
    LDrawColour{85, "Medium Lilac", 0x441A91, 89, 85},
    LDrawColour{86, "Light Brown", 0x7B5D41, 91, 86},
    LDrawColour{89, "Blue Violet", 0x1C58A7, 97, 89},
    LDrawColour{92, "Nougat", 0xBB805A, 28, 92},
    LDrawColour{100, "Light Salmon", 0xF9B7A5, 26, 100},
    LDrawColour{110, "Violet", 0x26469A, 43, 110},
    LDrawColour{112, "Medium Violet", 0x4861AC, 73, 112},
    LDrawColour{115, "Medium Lime", 0xB7D425, 76, 115},
    LDrawColour{118, "Aqua", 0x9CD6CC, 41, 118},
    LDrawColour{120, "Light Lime", 0xDEEA92, 35, 120},
    LDrawColour{125, "Light Orange", 0xF9A777, 32, 125},
    LDrawColour{128, "Dark Nougat", 0xAD6140, 225, 1067},
    LDrawColour{151, "Very Light Bluish Grey", 0xC8C8C8, 99, 151},
    LDrawColour{191, "Bright Light Orange", 0xFCAC00, 110, 191},
    LDrawColour{212, "Bright Light Blue", 0x9DC3F7, 105, 212},
    LDrawColour{216, "Rust", 0x872B17, 27, 216},
    LDrawColour{218, "Reddish Lilac", 0x8E5597, 227, 1007},
    LDrawColour{219, "Lilac", 0x564E9D, 245, -1},
    LDrawColour{226, "Bright Light Yellow", 0xFFEC6C, 103, 226},
    LDrawColour{232, "Sky Blue", 0x77C9D8, 87, 232},
    LDrawColour{272, "Dark Blue", 0x19325A, 63, 272},
    LDrawColour{288, "Dark Green", 0x00451A, 80, 288},
    LDrawColour{295, "Flamingo Pink", 0xFF94C2, -1, -1},
    LDrawColour{308, "Dark Brown", 0x352100, 120, 308},
    LDrawColour{313, "Maersk Blue", 0xABD9FF, 72, 313},
    LDrawColour{320, "Dark Red", 0x720012, 59, 320},
    LDrawColour{321, "Dark Azure", 0x469BC3, 153, 321},
    LDrawColour{322, "Medium Azure", 0x68C3E2, 156, 322},
    LDrawColour{323, "Light Aqua", 0xD3F2EA, 152, 323},
    LDrawColour{326, "Yellowish Green", 0xE2F99A, 158, 158},
    LDrawColour{330, "Olive Green", 0x77774E, 155, 326},
    LDrawColour{335, "Sand Red", 0x88605E, 58, 335},
    LDrawColour{351, "Medium Dark Pink", 0xF785B1, 94, 351},
    LDrawColour{353, "Coral", 0xFF6D77, 220, 1050},
    LDrawColour{366, "Earth Orange", 0xD86D2C, 29, 366},
    LDrawColour{368, "Neon Yellow", 0xEDFF21, 236, -1},
    LDrawColour{370, "Medium Brown", 0x755945, 240, 1088},
    LDrawColour{371, "Medium Tan", 0xCCA373, 241, 1089},
    LDrawColour{373, "Sand Purple", 0x75657D, 54, 373},
    LDrawColour{378, "Sand Green", 0x708E7C, 48, 378},
    LDrawColour{379, "Sand Blue", 0x70819A, 55, 379},
    LDrawColour{402, "Reddish Orange", 0xCA4C0B, 167, 1136},
    LDrawColour{422, "Sienna Brown", 0x915C3C, 169, 1137},
    LDrawColour{423, "Umber Brown", 0x543F33, 168, 1138},
    LDrawColour{450, "Fabuland Brown", 0xD27744, 106, 450},
    LDrawColour{462, "Medium Orange", 0xF58624, 31, 462},
    LDrawColour{484, "Dark Orange", 0x91501C, 68, 484},
    LDrawColour{503, "Very Light Grey", 0xBCB4A5, 49, 503},
    LDrawColour{507, "Light Orange Brown", 0xFA9C1C, -1, -1},
    LDrawColour{508, "Fabuland Red", 0xC65127, -1, 1064},
    LDrawColour{509, "Fabuland Orange", 0xCF8A47, 160, 1012},
    LDrawColour{510, "Fabuland Lime", 0x78FC78, 248, 1077},
};

static_assert(kPalette.size() <= kMaxPaletteSize);
static_assert(kPartKinds.size() < 0xFF);  // a part and a 24-bit colour share a matcher key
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
    const Colour colour = ColourFromRgb(kPalette[k].rgb);
    lab[k] = ToLab(Red(colour), Green(colour), Blue(colour));
  }
  return lab;
}

// Worked out once, on first use.
const std::array<Lab, kPalette.size()>& LabTable() {
  static const std::array<Lab, kPalette.size()> table = PaletteLab();
  return table;
}

std::size_t Slot(std::uint32_t key, std::size_t slots) {
  return (key * 0x9E3779B1u >> 8) % slots;  // spreads the ramps' neighbouring colours
}

}  // namespace

std::span<const LDrawColour> LDrawPalette() { return kPalette; }

const LDrawColour* FindLDrawColour(std::int32_t code) {
  const auto* it = std::lower_bound(kPalette.begin(), kPalette.end(), code,
                                    [](const LDrawColour& c, std::int32_t v) { return c.code < v; });
  return it != kPalette.end() && it->code == code ? it : nullptr;
}

double LDrawDeltaE(std::int32_t codeA, std::int32_t codeB) {
  const auto& paletteLab = LabTable();
  const LDrawColour* a = FindLDrawColour(codeA);
  const LDrawColour* b = FindLDrawColour(codeB);
  if (a == nullptr || b == nullptr)
    throw std::out_of_range("no LDraw colour " + std::to_string(a == nullptr ? codeA : codeB));
  const Lab& p = paletteLab[static_cast<std::size_t>(a - kPalette.data())];
  const Lab& q = paletteLab[static_cast<std::size_t>(b - kPalette.data())];
  return std::sqrt((p.L - q.L) * (p.L - q.L) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b));
}

std::size_t NearestLDrawColourIndex(Colour colour, std::size_t kind, ColourRange range) {
  // CIELAB bends the hue of a deep pure blue towards violet: the sea would
  // come out Medium Lilac. It is built in Blue, the nearest of the blues,
  // which every part is made in.
  constexpr std::int32_t kSeaCode = 1;
  if (colour == kWaterColour) return static_cast<std::size_t>(FindLDrawColour(kSeaCode) - kPalette.data());
  const auto& paletteLab = LabTable();
  const Lab c = ToLab(Red(colour), Green(colour), Blue(colour));
  std::size_t best = 0;
  double bestDistance = std::numeric_limits<double>::infinity();
  for (std::size_t k = 0; k < paletteLab.size(); ++k) {
    if (!PartMadeIn(kind, kPalette[k].code) || !ColourAllowed(range, kPalette[k].code)) continue;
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

LDrawColourMatcher::LDrawColourMatcher(ColourRange range) : range_(range) { keys_.fill(kEmpty); }

std::size_t LDrawColourMatcher::Index(Colour colour, std::size_t kind) {
  const std::uint32_t key = (colour & 0xFFFFFFu) | static_cast<std::uint32_t>(kind) << 24;
  std::size_t slot = Slot(key, kSlots);
  while (keys_[slot] != kEmpty) {
    if (keys_[slot] == key) return index_[slot];
    slot = (slot + 1) % kSlots;
  }
  const std::size_t nearest = NearestLDrawColourIndex(colour, kind, range_);
  if (used_ < kMaxUsed) {
    keys_[slot] = key;
    index_[slot] = static_cast<std::uint8_t>(nearest);
    ++used_;
  }
  return nearest;
}

}  // namespace terrabrick
