#include <gtest/gtest.h>

#include <cstdlib>

#include "booklet/BookletViews.h"
#include "model/PartCatalogue.h"
#include "render/BrickShades.h"

using namespace terrabrick;

namespace {

constexpr std::int32_t kRed = 4, kBlue = 1;  // LDraw colour codes
constexpr std::size_t kBrick2x2 = 7;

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

}  // namespace
