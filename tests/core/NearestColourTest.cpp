// The nearest-colour choice uses the platform's pow and cbrt in double, which
// may differ in the last place from one C library to the next. This shows that
// no landscape colour lies near enough to a tie for that to change a choice:
// an independent CIELAB in long double picks the same colour for every colour
// the classification can produce and every part, with a clear margin.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <stdexcept>
#include <vector>

#include "display/Classification.h"
#include "model/LDrawPalette.h"
#include "model/PartCatalogue.h"
#include "model/PartColours.h"

using namespace terrabrick;

namespace {

struct Lab {
  long double L, a, b;
};

long double Linear(unsigned component) {
  const long double c = component / 255.0L;
  return c <= 0.04045L ? c / 12.92L : std::pow((c + 0.055L) / 1.055L, 2.4L);
}

long double LabF(long double t) {
  constexpr long double kDelta = 6.0L / 29.0L;
  return t > kDelta * kDelta * kDelta ? std::cbrt(t) : t / (3 * kDelta * kDelta) + 4.0L / 29.0L;
}

Lab ToLab(unsigned red, unsigned green, unsigned blue) {
  const long double r = Linear(red), g = Linear(green), b = Linear(blue);
  const long double x = (0.4124564L * r + 0.3575761L * g + 0.1804375L * b) / 0.95047L;
  const long double y = 0.2126729L * r + 0.7151522L * g + 0.0721750L * b;
  const long double z = (0.0193339L * r + 0.1191920L * g + 0.9503041L * b) / 1.08883L;
  const long double fy = LabF(y);
  return {116 * fy - 16, 500 * (LabF(x) - fy), 200 * (fy - LabF(z))};
}

long double DistanceSquared(const Lab& p, const Lab& q) {
  return (p.L - q.L) * (p.L - q.L) + (p.a - q.a) * (p.a - q.a) + (p.b - q.b) * (p.b - q.b);
}

// Every colour a cell can take: the ramps wrap at 8 bits, so each is at most
// 256 colours whatever the settings (water is always built in Blue).
std::set<Colour> LandscapeColours() {
  std::set<Colour> colours;
  for (std::int32_t v = 0; v < 256; ++v) {
    colours.insert(MakeColour(0, v, 0));   // grass
    colours.insert(MakeColour(v, v, v));   // rock
    colours.insert(MakeColour(v, v, 60));  // sand
  }
  return colours;
}

}  // namespace

TEST(NearestColour, NoLandscapeColourIsNearATie) {
  const auto palette = LDrawPalette();
  std::vector<Lab> paletteLab;
  for (const LDrawColour& entry : palette)
    paletteLab.push_back(ToLab(entry.rgb >> 16 & 0xFF, entry.rgb >> 8 & 0xFF, entry.rgb & 0xFF));
  std::size_t checked = 0;
  long double smallestGap = std::numeric_limits<long double>::infinity();
  for (const ColourRange range : {ColourRange::Current, ColourRange::All})
  for (std::size_t kind = 0; kind < kPartKinds.size(); ++kind) {
    for (const Colour colour : LandscapeColours()) {
      const Lab c = ToLab(Red(colour), Green(colour), Blue(colour));
      std::size_t best = palette.size();
      long double bestDistance = std::numeric_limits<long double>::infinity();
      long double second = bestDistance;
      for (std::size_t k = 0; k < palette.size(); ++k) {
        if (!PartMadeIn(kind, palette[k].code) || !ColourAllowed(range, palette[k].code)) continue;
        const long double d = DistanceSquared(c, paletteLab[k]);
        // Two codes of one RGB value tie exactly on every platform; the
        // table order decides, the same everywhere.
        if (best < palette.size() && palette[best].rgb == palette[k].rgb) continue;
        if (d < bestDistance) {
          second = bestDistance;
          bestDistance = d;
          best = k;
        } else if (d < second) {
          second = d;
        }
      }
      ASSERT_LT(best, palette.size());
      EXPECT_EQ(NearestLDrawColourIndex(colour, kind, range), best)
          << kPartKinds[kind].id << " colour " << std::hex << colour;
      // Squared distances are up to about 10^4 and double's pow/cbrt are off by
      // a few units in 10^16 at most: a gap of 10^-6 is far beyond their reach.
      EXPECT_GT(second - bestDistance, 1e-6L) << kPartKinds[kind].id << " colour " << std::hex << colour;
      smallestGap = std::min(smallestGap, second - bestDistance);
      ++checked;
    }
  }
  EXPECT_GT(checked, 0u);
  RecordProperty("smallest_gap", std::to_string(static_cast<double>(smallestGap)));
}

// The distance the planner weighs a recoloured cell by is the one the
// nearest-colour choice uses (worked out here independently, in long
// double) for every pair of palette colours; an unknown code is refused.
TEST(NearestColour, DeltaEOfTwoPaletteColours) {
  const auto lab = [](const LDrawColour& c) {
    return ToLab(c.rgb >> 16 & 0xFF, c.rgb >> 8 & 0xFF, c.rgb & 0xFF);
  };
  for (const LDrawColour& p : LDrawPalette())
    for (const LDrawColour& q : LDrawPalette())
      EXPECT_NEAR(LDrawDeltaE(p.code, q.code), std::sqrt(DistanceSquared(lab(p), lab(q))), 1e-6)
          << p.name << " / " << q.name;
  EXPECT_THROW(LDrawDeltaE(1, 9999), std::out_of_range);
}
