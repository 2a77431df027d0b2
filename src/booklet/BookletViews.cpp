#include "booklet/BookletViews.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "model/PartCatalogue.h"
#include "terrain/Error.h"

namespace terrabrick {

void ExtentSink::Put(const PlacedPart& part) {
  const std::int32_t first = std::min(part.r, part.s);
  const std::int32_t last = std::max(part.r + part.rows - 1, part.s + part.columns - 1);
  first_ = any_ ? std::min(first_, first) : first;
  last_ = any_ ? std::max(last_, last) : last;
  any_ = true;
  if (part.kind < kPartKinds.size())
    top_ = std::max(top_, std::int64_t{part.z} + kPartKinds[part.kind].height);
}

ModelExtent ExtentSink::Extent() const { return {first_, last_, top_}; }

ModelImage::ModelImage(const ModelExtent& extent, double width, double height, double pixels)
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24,
                                          static_cast<int>(std::ceil(width * pixels)),
                                          static_cast<int>(std::ceil(height * pixels)))),
      cr_(cairo_create(surface_)),
      pixels_(pixels) {
  if (const cairo_status_t status = cairo_status(cr_); status != CAIRO_STATUS_SUCCESS) {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
    throw Error(std::string("Cannot draw the model: ") + cairo_status_to_string(status));
  }
  cairo_set_source_rgb(cr_, 1, 1, 1);
  cairo_paint(cr_);
  const double w = cairo_image_surface_get_width(surface_), h = cairo_image_surface_get_height(surface_);
  projection_ = FitProjection(extent, w, h, 0.03 * std::min(w, h));
}

ModelImage::~ModelImage() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

void ModelImage::Paint(cairo_t* page, double x, double y, double scale) const {
  cairo_save(page);
  cairo_translate(page, x, y);
  cairo_scale(page, scale / pixels_, scale / pixels_);
  cairo_set_source_surface(page, surface_, 0, 0);
  cairo_paint(page);
  cairo_restore(page);
}

void ModelImage::CopyFrom(const ModelImage& other, const PixelBox& box) {
  cairo_surface_flush(other.surface_);
  cairo_surface_flush(surface_);  // the page may hold a snapshot of the pixels: detach it
  const PixelBox b = box.Within(Width(), Height());
  if (b.Empty()) return;
  const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface_));
  constexpr std::size_t kPixelBytes = 4;  // RGB24 keeps a pixel in 32 bits
  const std::size_t skip = static_cast<std::size_t>(b.x0) * kPixelBytes;
  for (std::int32_t y = b.y0; y < b.y1; ++y)
    std::memcpy(cairo_image_surface_get_data(surface_) + y * stride + skip,
                cairo_image_surface_get_data(other.surface_) + y * stride + skip,
                static_cast<std::size_t>(b.x1 - b.x0) * kPixelBytes);
  cairo_surface_mark_dirty_rectangle(surface_, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
}

void ModelImage::Name(const std::string& name) {
  cairo_surface_flush(surface_);
  char* id = static_cast<char*>(std::malloc(name.size()));
  if (!id) throw std::bad_alloc();
  std::memcpy(id, name.data(), name.size());
  if (cairo_surface_set_mime_data(surface_, CAIRO_MIME_TYPE_UNIQUE_ID,
                                  reinterpret_cast<unsigned char*>(id), name.size(), std::free,
                                  id) != CAIRO_STATUS_SUCCESS) {
    std::free(id);
    throw std::bad_alloc();
  }
}

namespace {
// One and a half pixels per point: sharp enough at print size, some 30
// kilobytes a step, and a 64-stud footprint still large enough for studs
// and edge lines.
constexpr double kViewPixels = 1.5;
}  // namespace

StepView::StepView(const ModelExtent& extent, double width, double height)
    : renderer_(std::make_unique<BrickRenderer>()),
      kept_(extent, width, height, kViewPixels),
      shown_(extent, width, height, kViewPixels) {
  renderer_->Start(kept_.Context(), kept_.Projection());
}

void StepView::Paint(cairo_t* page, double x, double y, double scale) {
  const PixelBox box = changed_.Within(shown_.Width(), shown_.Height());
  changed_ = {};
  if (!box.Empty()) {
    shown_.CopyFrom(kept_, box);
    cairo_t* cr = shown_.Context();
    cairo_save(cr);
    cairo_rectangle(cr, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
    cairo_clip(cr);
    renderer_->DrawPending(cr, box);
    cairo_restore(cr);
    shown_.Name("view " + std::to_string(++drawings_));
  }
  shown_.Paint(page, x, y, scale);
}

PartPictures::PartPictures()
    : renderer_(std::make_unique<BrickRenderer>()),
      kept_(std::make_unique<std::array<Kept, kKept>>()) {}

PartPictures::~PartPictures() = default;

void PartPictures::Draw(cairo_t* cr, std::size_t kind, std::int32_t colour, double x, double y,
                        double width, double height, double largest) {
  // Three pixels per point: a small picture, sharp in print, without the
  // seams a viewer leaves between a vector drawing's cells.
  constexpr double kPixels = 3.0;
  const PartKind& part = kPartKinds[kind];
  const double rows = part.width, columns = part.length;
  const double tall = std::max(part.height, 1) * kPlateRise + kStudRise;
  // In units: across from the left corner (-rows) to the right (columns);
  // down from the back corner's studs to the front corner on the ground.
  const double across = rows + columns, down = across / 2 + tall;
  const double unit = std::min({width / across, height / down, largest});
  const double w = across * unit + 2, h = down * unit + 2;  // a point free round it
  Kept* slot = &(*kept_)[0];
  for (Kept& k : *kept_) {
    if (k.image && k.kind == kind && k.colour == colour && k.unit == unit) {
      slot = &k;
      break;
    }
    if (k.used < slot->used) slot = &k;
  }
  if (!(slot->image && slot->kind == kind && slot->colour == colour && slot->unit == unit)) {
    slot->image = std::make_unique<ModelImage>(ModelExtent{0, 0, 0}, w, h, kPixels);
    ModelProjection p;
    p.unit = unit * kPixels;
    p.originX = (1 + rows * unit) * kPixels;
    p.originY = (1 + tall * unit) * kPixels;
    renderer_->Start(slot->image->Context(), p);
    renderer_->Put({kind, 0, 0, part.width, part.length, 0, colour});
    renderer_->Finish();
    slot->image->Name("part " + std::to_string(kind) + " " + std::to_string(colour) + " " +
                      std::to_string(unit));
    *slot = {kind, colour, unit, 0, std::move(slot->image)};
  }
  slot->used = ++clock_;
  slot->image->Paint(cr, x + (width - w) / 2, y + (height - h) / 2);
}

}  // namespace terrabrick
