#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "TestModel.h"
#include "display/Redraw.h"
#include "model/PartCatalogue.h"
#include "render/BrickRenderer.h"
#include "render/BrickShades.h"
#include "render/ModelPicture.h"

using namespace terrabrick;

namespace {

constexpr std::int32_t kRed = 4, kBlue = 1, kYellow = 14;  // LDraw colour codes
constexpr std::size_t kBrick2x2 = 7, kPlate1x6 = 16, kBrick1x4 = 4;

PlacedPart Part(std::size_t kind, std::int32_t r, std::int32_t s, std::int32_t z,
                std::int32_t colour, bool turned = false) {
  const PartKind& k = kPartKinds[kind];
  return {kind, r, s, turned ? k.length : k.width, turned ? k.width : k.length, z, colour};
}

// Hand-made parts drawn as the planner would send them (bottom to top) into
// a picture on white, the extent r, s in -3..3 and 0..8 plates fitted.
struct Picture {
  static constexpr int kWidth = 320, kHeight = 240;
  std::vector<std::uint32_t> argb = std::vector<std::uint32_t>(kWidth * kHeight);
  ModelProjection projection = FitProjection({-3, 3, 8}, kWidth, kHeight, 4);

  explicit Picture(std::vector<PlacedPart> parts, double unit = 0) {
    if (unit > 0) projection.unit = unit;
    std::stable_sort(parts.begin(), parts.end(),
                     [](const PlacedPart& a, const PlacedPart& b) { return a.z < b.z; });
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(argb.data()), CAIRO_FORMAT_ARGB32, kWidth, kHeight,
        kWidth * 4);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    const auto renderer = std::make_unique<BrickRenderer>();
    renderer->Start(cr, projection);
    for (const PlacedPart& part : parts) renderer->Put(part);
    renderer->Finish();
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }

  std::uint32_t At(ImagePoint p) const {
    return argb[static_cast<int>(p.y) * kWidth + static_cast<int>(p.x)] & 0xFFFFFF;
  }
  std::uint32_t At(double r, double s, double z) const { return At(projection.At(r, s, z)); }
};

bool Background(std::uint32_t rgb) { return rgb == 0xFFFFFF; }
int RedOf(std::uint32_t rgb) { return static_cast<int>(rgb >> 16 & 0xFF); }
int GreenOf(std::uint32_t rgb) { return static_cast<int>(rgb >> 8 & 0xFF); }
int BlueOf(std::uint32_t rgb) { return static_cast<int>(rgb & 0xFF); }
// The hue that wins a pixel: red and blue parts keep theirs in every shade and edge.
std::int32_t HueOf(std::uint32_t rgb) {
  if (RedOf(rgb) > BlueOf(rgb) + 16) return kRed;
  if (BlueOf(rgb) > RedOf(rgb) + 16) return kBlue;
  return -1;
}
std::uint32_t Packed(Shade c) {
  const auto byte = [](double v) { return static_cast<std::uint32_t>(v * 255 + 0.5); };
  return byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}
bool Near(std::uint32_t a, std::uint32_t b, int tolerance = 3) {
  return std::abs(RedOf(a) - RedOf(b)) <= tolerance &&
         std::abs(GreenOf(a) - GreenOf(b)) <= tolerance &&
         std::abs(BlueOf(a) - BlueOf(b)) <= tolerance;
}

// Every pixel both parts cover alone shows, with both, the part in front:
// checked over the whole picture, so every face and edge counts.
TEST(BrickRendererTest, ThePartInFrontWinsEveryPixelBothCover) {
  struct Case {
    const char* what;
    PlacedPart back;   // red
    PlacedPart front;  // blue
  };
  const Case cases[] = {
      {"brick behind brick", Part(kBrick1x1, 0, 0, 0, kRed), Part(kBrick1x1, 1, 0, 0, kBlue)},
      {"brick beside brick, right", Part(kBrick1x1, 0, 0, 0, kRed), Part(kBrick1x1, 0, 1, 0, kBlue)},
      {"plate on a brick", Part(kBrick1x1, 0, 0, 0, kRed), Part(kPlate1x1, 0, 0, 3, kBlue)},
      // Sent first, a low part in front must still cover one that starts
      // higher behind it: the order the planner sends is not the order drawn.
      {"plate behind a brick's middle", Part(kPlate1x1, 0, 0, 1, kRed),
       Part(kBrick1x1, 1, 1, 0, kBlue)},
      {"plate behind a brick's top", Part(kPlate1x1, -1, 0, 2, kRed),
       Part(kBrick2x2, 0, 0, 0, kBlue)},
      // Footprints of different sizes: a long part behind a short one and the
      // other way round, where one box's corner sorts before the other's.
      {"long brick behind a square one", Part(kBrick1x4, -1, -2, 0, kRed),
       Part(kBrick2x2, 0, 0, 0, kBlue)},
      {"square brick behind a long plate", Part(kBrick2x2, -2, 1, 0, kRed),
       Part(kPlate1x6, 0, -3, 1, kBlue)},
      {"long plate behind a higher brick", Part(kPlate1x6, -2, -2, 3, kRed),
       Part(kBrick2x2, -1, 0, 2, kBlue)},
      {"long plate across, beside a brick", Part(kPlate1x6, -3, -1, 1, kRed, true),
       Part(kBrick2x2, -1, 0, 0, kBlue)},
  };
  const BrickShades blue = ShadesOf(PartColour(kBlue), false);
  const auto face = [&](std::uint32_t rgb) {
    return Near(rgb, Packed(blue.top)) || Near(rgb, Packed(blue.left)) ||
           Near(rgb, Packed(blue.right));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Picture back({c.back}), front({c.front}), both({c.back, c.front});
    int overlap = 0, backOnly = 0;
    // Where the front part alone shows a face (not within a pixel of its
    // edges, which lie over the back part's where they meet) and the back
    // part alone shows anything of itself, both show the front exactly;
    // where the front part is nowhere near, both show the back.
    for (int y = 1; y + 1 < Picture::kHeight; ++y) {
      for (int x = 1; x + 1 < Picture::kWidth; ++x) {
        const std::size_t k = static_cast<std::size_t>(y * Picture::kWidth + x);
        if (HueOf(back.argb[k] & 0xFFFFFF) != kRed) continue;
        bool inside = true, away = true;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const std::uint32_t f = front.argb[k + dy * Picture::kWidth + dx] & 0xFFFFFF;
            inside &= face(f);
            away &= Background(f);
          }
        }
        if (inside) {
          ++overlap;
          EXPECT_EQ(both.argb[k], front.argb[k]) << "at " << x << ", " << y;
        } else if (away) {
          ++backOnly;
          EXPECT_EQ(both.argb[k], back.argb[k]) << "at " << x << ", " << y;
        }
      }
    }
    EXPECT_GT(backOnly, 20);
    EXPECT_GT(overlap, 20);  // the parts do overlap in the picture
  }
}

TEST(BrickRendererTest, BoxesHaveShadedFacesEdgesAndStuds) {
  const Picture brick({Part(kBrick2x2, 0, 0, 0, kYellow)});
  const BrickShades shades = ShadesOf(PartColour(kYellow), false);
  // Faces: the top between the studs, the two sides; a brick is three plates
  // tall, a plate one.
  EXPECT_TRUE(Near(brick.At(0.5, 1, 3), Packed(shades.top)));
  EXPECT_TRUE(Near(brick.At(2, 1.5, 2.5), Packed(shades.left)));
  EXPECT_TRUE(Near(brick.At(1.5, 2, 0.5), Packed(shades.right)));
  EXPECT_TRUE(Background(brick.At(2, 1.5, -0.4)));
  const Picture plate({Part(kPlate1x1, 0, 0, 0, kYellow)});
  EXPECT_TRUE(Near(plate.At(1, 0.5, 0.5), Packed(shades.left)));
  EXPECT_TRUE(Background(plate.At(1, 0.5, 2.5)));

  // Edges: darker than the darkest face across the part's outline, none
  // inside a face.
  const auto dark = [&](std::uint32_t rgb) {
    return GreenOf(rgb) < GreenOf(Packed(shades.right)) * 9 / 10;
  };
  for (const ImagePoint edge : {brick.projection.At(2, 1, 3), brick.projection.At(1, 2, 3),
                                brick.projection.At(2, 2, 1.5), brick.projection.At(2, 0.5, 0)}) {
    bool found = false;
    for (int dy = -1; dy <= 1; ++dy) found |= dark(brick.At({edge.x, edge.y + dy}));
    EXPECT_TRUE(found) << edge.x << ", " << edge.y;
  }
  EXPECT_FALSE(dark(brick.At(2, 1, 2)));  // the middle of the 2-wide side

  // Studs: one on each cell, its side in the side's shade below the top
  // ellipse, and a dark rim round that top.
  const double unit = brick.projection.unit;
  for (const auto& [r, s] : {std::pair{0.5, 0.5}, {0.5, 1.5}, {1.5, 0.5}, {1.5, 1.5}}) {
    const ImagePoint base = brick.projection.At(r, s, 3);
    EXPECT_TRUE(Near(brick.At({base.x, base.y + 0.1 * unit}), Packed(shades.left), 6))
        << r << ", " << s;
    bool rim = false;
    for (double dy = -0.5 * unit; dy < -0.3 * unit; dy += 1)
      rim |= dark(brick.At({base.x, base.y + dy}));
    EXPECT_TRUE(rim) << r << ", " << s;
  }

  // Where a plate is under 1.5 pixels tall, only the faces are drawn.
  const Picture tiny({Part(kBrick2x2, 0, 0, 0, kYellow)}, 2.9);
  int shown = 0;
  for (const std::uint32_t pixel : tiny.argb) {
    const std::uint32_t rgb = pixel & 0xFFFFFF;
    if (Background(rgb)) continue;
    ++shown;
    EXPECT_TRUE(rgb == Packed(shades.top) || rgb == Packed(shades.left) ||
                rgb == Packed(shades.right)) << std::hex << rgb;
  }
  EXPECT_GT(shown, 20);
}

TEST(BrickRendererTest, EarlierStepsFadeAndHiddenTopsDrawNoStuds) {
  constexpr int kSize = 240;
  const ModelProjection projection = FitProjection({-3, 3, 8}, kSize, kSize, 4);
  const auto pixel = [&](cairo_surface_t* surface, double r, double s, double z) {
    cairo_surface_flush(surface);
    const ImagePoint p = projection.At(r, s, z);
    const auto* data = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface));
    return data[static_cast<int>(p.y) * kSize + static_cast<int>(p.x)] & 0xFFFFFF;
  };
  cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
  cairo_surface_t* page = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
  cairo_t* targetContext = cairo_create(target);
  cairo_t* pageContext = cairo_create(page);
  BrickRenderer renderer;
  renderer.Start(targetContext, projection);
  renderer.Put(Part(kBrick2x2, 0, 0, 0, kRed));
  renderer.SetStep(1, true);
  renderer.Put(Part(kPlate1x1, 0, 0, 3, kBlue));
  const std::uint32_t fadedRed = Packed(ShadesOf(PartColour(kRed), true).left);
  const std::uint32_t blue = Packed(ShadesOf(PartColour(kBlue), false).left);
  // The brick's two lower plates can change no more and are drawn for good,
  // faded; the rest is drawn only over the page: the model so far.
  EXPECT_TRUE(Near(pixel(target, 2, 1.5, 1.5), fadedRed));
  EXPECT_EQ(pixel(target, 2, 1.5, 2.5), 0u);
  renderer.DrawPending(pageContext);
  EXPECT_TRUE(Near(pixel(page, 2, 1.5, 2.5), fadedRed));
  EXPECT_TRUE(Near(pixel(page, 1, 0.5, 3.5), blue));
  EXPECT_EQ(pixel(page, 2, 1.5, 1.5), 0u);
  renderer.Finish();
  EXPECT_TRUE(Near(pixel(target, 2, 1.5, 2.5), fadedRed));
  EXPECT_TRUE(Near(pixel(target, 1, 0.5, 3.5), blue));
  // The plate hides the stud under it; the stud beside it shows its side.
  const double rise = 0.1 / kPlateRise;  // a tenth of a stud up the picture, in plates
  EXPECT_EQ(HueOf(pixel(target, 0.5, 0.5, 3 + rise)), kBlue);
  EXPECT_TRUE(Near(pixel(target, 1.5, 0.5, 3 - rise), fadedRed, 6));
  cairo_destroy(pageContext);
  cairo_destroy(targetContext);
  cairo_surface_destroy(page);
  cairo_surface_destroy(target);
}

// A baseplate is a thin slab under z 0, studded where nothing stands on it.
TEST(BrickRendererTest, BaseplatesAreThinStuddedSlabsUnderTheModel) {
  const Picture picture({Part(kBaseplate, -32, -32, 0, kBlue), Part(kBrick1x1, -6, -2, 0, kRed)});
  const BrickShades blue = ShadesOf(PartColour(kBlue), false);
  const double rise = 0.1 / kPlateRise;
  // Its side shows half a plate tall below the front corner, nothing below that.
  EXPECT_TRUE(Near(picture.At(0, -0.5, -0.25), Packed(blue.left)));
  EXPECT_TRUE(Background(picture.At(0, -0.5, -0.75)));
  // Its top between studs, a stud's side just below a stud's middle, and the
  // brick standing on it.
  EXPECT_TRUE(Near(picture.At(-3.9, -3.1, 0), Packed(blue.top)));
  EXPECT_TRUE(Near(picture.At(-3.5, -3.5, -rise), Packed(blue.left)));
  EXPECT_EQ(HueOf(picture.At(-5.5, -1.5, 1.5)), kRed);
}

TEST(BrickRendererTest, PartsOutOfOrderOrOutsideTheGridAreRefused) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  cairo_t* cr = cairo_create(surface);
  BrickRenderer renderer;
  renderer.Start(cr, {});
  renderer.Put(Part(kBrick1x1, 0, 0, 5, kRed));
  EXPECT_THROW(renderer.Put(Part(kBrick1x1, 0, 0, 4, kRed)), std::invalid_argument);
  EXPECT_THROW(renderer.Put(Part(kBrick1x1, 64, 0, 5, kRed)), std::invalid_argument);
  EXPECT_THROW(renderer.Put(Part(kBrick1x4, 0, 61, 5, kRed)), std::invalid_argument);
  EXPECT_NO_THROW(renderer.Put(Part(kBrick1x4, -64, 60, 5, kRed)));
  // Baseplates only at z 0, before any other part.
  EXPECT_THROW(renderer.Put(Part(kBaseplate, -32, -32, 0, kBlue)), std::invalid_argument);
  renderer.Start(cr, {});
  EXPECT_THROW(renderer.Put(Part(kBaseplate, -32, -32, 1, kBlue)), std::invalid_argument);
  EXPECT_NO_THROW(renderer.Put(Part(kBaseplate, -32, -32, 0, kBlue)));
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

// Grass with one high rock square off the middle: wherever the turns take
// it, the model shows it where the isometric view does.
TEST(BrickRendererTest, QuarterTurnsMoveTheModelAsTheIsometricView) {
  HeightGrid grid;
  for (int row = 0; row < kInnerSize; ++row)
    for (int column = 0; column < kInnerSize; ++column)
      grid.at(row, column) =
          HeightForLevel(row >= 8 && row < 24 && column >= 40 && column < 56 ? 120 : 40);
  SetUnitRange(grid, 1, 1, 2, 2);  // cells no sampling reaches at step 4
  const TerrainParams params;
  // The mean x of the grey pixels (rock) away from the background, from -1
  // at the picture's left corner to 1 at its right.
  const auto rockX = [](auto pixel, int width, int height, Colour background, double centre,
                        double halfWidth) {
    double sum = 0;
    int count = 0;
    for (int y = 1; y + 1 < height; ++y) {
      for (int x = 1; x + 1 < width; ++x) {
        const std::uint32_t c = pixel(x, y);
        const int spread = std::max({RedOf(c), GreenOf(c), BlueOf(c)}) -
                           std::min({RedOf(c), GreenOf(c), BlueOf(c)});
        if (spread > 16 || c == background || pixel(x - 1, y) == background ||
            pixel(x + 1, y) == background || pixel(x, y - 1) == background ||
            pixel(x, y + 1) == background)
          continue;
        sum += (x - centre) / halfWidth;
        ++count;
      }
    }
    EXPECT_GT(count, 100);
    return sum / std::max(count, 1);
  };
  constexpr int kWidth = 400, kHeight = 300;
  std::vector<std::uint32_t> argb(kWidth * kHeight);
  BrickRenderer renderer;
  HeightGrid scratch;
  std::vector<double> seen;
  for (int turn = 0; turn < 4; ++turn) {
    SCOPED_TRACE(turn);
    const auto views = std::make_unique<TerrainViews>(0xF0F0F0);
    RedrawViews(grid, params, *views);
    // Both colour orders: the view's 0x00BBGGRR and cairo's 0xAARRGGBB.
    const double isoX = rockX(
        [&](int x, int y) {
          const Colour c = views->iso.Pixel(x, y);
          return Red(c) << 16 | Green(c) << 8 | Blue(c);
        },
        IsoImage::kWidth, IsoImage::kHeight, 0xF0F0F0, IsoBasePoint(0, 0).x, kInnerSize);
    Settings settings;
    settings.params = params;
    RenderBuildReady(grid, settings, renderer, argb.data(), kWidth, kHeight, kWidth * 4, 0xF0F0F0);
    const ModelExtent extent = BuildReadyExtent(grid, params);
    const ModelProjection fit = FitProjection(extent, kWidth, kHeight, std::max(2.0, 0.03 * kHeight));
    const double modelX = rockX([&](int x, int y) { return argb[y * kWidth + x] & 0xFFFFFF; },
                                kWidth, kHeight, 0xF0F0F0, fit.originX,
                                fit.unit * (extent.last - extent.first + 1));
    EXPECT_NEAR(modelX, isoX, 0.1);
    seen.push_back(isoX);
    QuarterTurn(grid, scratch);
  }
  // The four turns put the square in four places across the picture.
  std::sort(seen.begin(), seen.end());
  EXPECT_GT(seen[3] - seen[0], 0.5);
  EXPECT_GT(std::min({seen[1] - seen[0], seen[2] - seen[1], seen[3] - seen[2]}), 0.1);
}

}  // namespace
