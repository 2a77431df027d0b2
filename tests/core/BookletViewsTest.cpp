#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "booklet/BookletViews.h"
#include "model/PartCatalogue.h"
#include "render/BrickShades.h"

using namespace terrabrick;

namespace {

constexpr std::int32_t kRed = 4, kBlue = 1;  // LDraw colour codes
constexpr std::size_t kBrick2x2 = 7, kPlate1x2 = 13;

// A step's view painted on a page one view pixel to one page pixel, read
// back where the view's projection puts a point of the model.
struct Page {
  static constexpr double kWidth = 200, kHeight = 150, kPixels = 1.5;  // the view's pixels per point
  static constexpr ModelExtent kExtent{-3, 3, 6};
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 300, 225);
  // The fit the view makes of its image: a margin of 3 hundredths.
  ModelProjection projection = FitProjection(kExtent, 300, 225, 0.03 * 225);

  ~Page() { cairo_surface_destroy(surface); }
  void Paint(StepView& view) {
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, kPixels, kPixels);
    view.Paint(cr, 0, 0, 1);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
  }
  std::uint32_t At(double r, double s, double z) const {
    const ImagePoint p = projection.At(r, s, z);
    const auto* data = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface));
    return data[static_cast<int>(p.y) * cairo_image_surface_get_stride(surface) / 4 +
                static_cast<int>(p.x)] & 0xFFFFFF;
  }
};

std::uint32_t Packed(Shade c) {
  const auto byte = [](double v) { return static_cast<std::uint32_t>(v * 255 + 0.5); };
  return byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

bool Near(std::uint32_t a, std::uint32_t b) {
  for (int shift : {0, 8, 16})
    if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) > 4)
      return false;
  return true;
}

// Each step's view shows its own parts in colour and what came before
// faded, though the view keeps what it drew between steps.
TEST(BookletViewsTest, EachStepInColourOverTheStepsBeforeFaded) {
  StepView view(Page::kExtent, Page::kWidth, Page::kHeight);
  Page page;
  view.BeginStep(1);
  view.Put({kBrick2x2, -2, -2, 2, 2, 0, kRed});
  page.Paint(view);
  const std::uint32_t red = Packed(ShadesOf(PartColour(kRed), false).left);
  EXPECT_TRUE(Near(page.At(0, -1, 1.5), red));
  view.BeginStep(2);
  view.Put({kBrick2x2, -3, 1, 2, 2, 3, kBlue});
  page.Paint(view);
  EXPECT_TRUE(Near(page.At(0, -1, 1.5), Packed(ShadesOf(PartColour(kRed), true).left)));
  EXPECT_TRUE(Near(page.At(-1, 2, 4.5), Packed(ShadesOf(PartColour(kBlue), false).left)));
  // A page of the same step again shows the same picture.
  page.Paint(view);
  EXPECT_TRUE(Near(page.At(-1, 2, 4.5), Packed(ShadesOf(PartColour(kBlue), false).left)));
}

// A view drawn again only where the last steps changed it is the view drawn
// afresh: steps of a few plates and bricks each on a stepped pyramid, whose
// parts hide studs, tops and sides of earlier steps' parts and are hidden by
// later ones, compared after every step. Edge lines cut by the redrawn box's
// border come out a few levels apart in their antialiasing; a part missing,
// in colour or faded where it should not be differs by far more.
TEST(BookletViewsTest, RedrawingOnlyWhatChangedDrawsTheWholeView) {
  struct Laid {
    std::uint32_t step;
    PlacedPart part;
  };
  std::vector<Laid> parts;
  const std::int32_t colours[] = {kRed, kBlue, 15, 2, 14};
  std::uint32_t step = 1;
  std::int32_t k = 0;
  for (const std::int32_t z : {0, 1, 4, 5}) {
    const std::size_t kind = z % 4 ? kBrick2x2 : kPlate1x2;
    const std::int32_t half = z < 4 ? 4 : 2;
    for (std::int32_t r = -half; r + 2 <= half; r += 2)
      for (std::int32_t s = -half; s + 2 <= half; s += kind == kPlate1x2 ? 1 : 2, ++k) {
        parts.push_back({step, {kind, r, s, 2, kind == kPlate1x2 ? 1 : 2, z, colours[k % 5]}});
        if (k % 3 == 2) ++step;
      }
  }
  ASSERT_GT(step, 8u);
  // The pixels that differ by more than antialiasing does, and where the first is.
  const auto differ = [](const Page& a, const Page& b) {
    constexpr int kAntialiasing = 24;
    const int width = cairo_image_surface_get_width(a.surface), stride = cairo_image_surface_get_stride(a.surface);
    const auto* p = cairo_image_surface_get_data(a.surface);
    const auto* q = cairo_image_surface_get_data(b.surface);
    std::string first;
    int count = 0;
    for (int y = 0; y < cairo_image_surface_get_height(a.surface); ++y)
      for (int x = 0; x < width; ++x)
        for (int c = 0; c < 3; ++c)
          if (std::abs(p[y * stride + 4 * x + c] - q[y * stride + 4 * x + c]) > kAntialiasing) {
            if (count++ == 0) first = " first at " + std::to_string(x) + ", " + std::to_string(y);
            break;
          }
    return std::to_string(count) + first;
  };
  // Fitted to the pyramid, the parts are drawn with edge lines and studs;
  // fitted to the widest footprint, as specks without them.
  for (const ModelExtent extent : {ModelExtent{-4, 3, 8}, ModelExtent{-64, 63, 8}}) {
    SCOPED_TRACE("extent " + std::to_string(extent.last - extent.first + 1));
    StepView kept(extent, Page::kWidth, Page::kHeight);
    std::size_t next = 0;
    for (std::uint32_t shown = 1; shown < step; ++shown) {
      SCOPED_TRACE("step " + std::to_string(shown));
      kept.BeginStep(shown);
      for (; next < parts.size() && parts[next].step == shown; ++next) kept.Put(parts[next].part);
      Page incremental, afresh;
      incremental.Paint(kept);
      StepView fresh(extent, Page::kWidth, Page::kHeight);
      for (std::uint32_t s = 1; s <= shown; ++s) {
        fresh.BeginStep(s);
        for (const Laid& laid : parts)
          if (laid.step == s) fresh.Put(laid.part);
      }
      afresh.Paint(fresh);
      EXPECT_EQ(differ(incremental, afresh), "0");
    }
  }
}

}  // namespace
