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

namespace {
// Copies the box of one RGB24 image's pixels to another, its corner at (x, y).
void CopyPixels(cairo_surface_t* from, const PixelBox& box, cairo_surface_t* to, std::int32_t x,
                std::int32_t y) {
  constexpr std::size_t kPixelBytes = 4;  // RGB24 keeps a pixel in 32 bits
  const auto fromStride = static_cast<std::size_t>(cairo_image_surface_get_stride(from));
  const auto toStride = static_cast<std::size_t>(cairo_image_surface_get_stride(to));
  const auto bytes = static_cast<std::size_t>(box.x1 - box.x0) * kPixelBytes;
  for (std::int32_t row = 0; row < box.y1 - box.y0; ++row)
    std::memcpy(cairo_image_surface_get_data(to) + (y + row) * toStride + x * kPixelBytes,
                cairo_image_surface_get_data(from) + (box.y0 + row) * fromStride + box.x0 * kPixelBytes,
                bytes);
  cairo_surface_mark_dirty_rectangle(to, x, y, box.x1 - box.x0, box.y1 - box.y0);
}
}  // namespace

void ModelImage::CopyFrom(const ModelImage& other, const PixelBox& box) {
  cairo_surface_flush(other.surface_);
  cairo_surface_flush(surface_);  // the page may hold a snapshot of the pixels: detach it
  const PixelBox b = box.Within(Width(), Height());
  if (!b.Empty()) CopyPixels(other.surface_, b, surface_, b.x0, b.y0);
}

namespace {
void NameSurface(cairo_surface_t* surface, const std::string& name) {
  cairo_surface_flush(surface);
  char* id = static_cast<char*>(std::malloc(name.size()));
  if (!id) throw std::bad_alloc();
  std::memcpy(id, name.data(), name.size());
  if (cairo_surface_set_mime_data(surface, CAIRO_MIME_TYPE_UNIQUE_ID,
                                  reinterpret_cast<unsigned char*>(id), name.size(), std::free,
                                  id) != CAIRO_STATUS_SUCCESS) {
    std::free(id);
    throw std::bad_alloc();
  }
}
}  // namespace

void ModelImage::Name(const std::string& name) { NameSurface(surface_, name); }

namespace {
// One and a half pixels per point: sharp enough at print size, some 30
// kilobytes a step, and a 64-stud footprint still large enough for studs
// and edge lines.
constexpr double kViewPixels = 1.5;
}  // namespace

StepView::StepView(const ModelExtent& extent, double width, double height)
    : renderer_(std::make_unique<BrickRenderer>()),
      kept_(extent, width, height, kViewPixels),
      shown_(extent, width, height, kViewPixels),
      base_(extent, width, height, kViewPixels) {
  renderer_->Start(kept_.Context(), kept_.Projection());
  patches_.reserve(kMostPatches);
}

StepView::~StepView() { ClearPatches(); }

void StepView::ClearPatches() {
  for (const Patch& patch : patches_) cairo_surface_destroy(patch.pixels);
  patches_.clear();
  patchedArea_ = 0;
}

// The box drawn again on the picture, from what can change no more and the
// parts that still can, then kept as a patch or the picture afresh.
void StepView::Redraw(const PixelBox& box) {
  shown_.CopyFrom(kept_, box);
  cairo_t* cr = shown_.Context();
  cairo_save(cr);
  cairo_rectangle(cr, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
  cairo_clip(cr);
  renderer_->DrawPending(cr, box);
  cairo_restore(cr);
  cairo_surface_flush(shown_.Surface());
  const std::int64_t area = std::int64_t{box.x1 - box.x0} * (box.y1 - box.y0);
  const std::string name = "view " + std::to_string(++drawings_);
  if (patches_.size() == kMostPatches ||
      patchedArea_ + area > std::int64_t{shown_.Width()} * shown_.Height()) {
    ClearPatches();
    base_.CopyFrom(shown_, {0, 0, shown_.Width(), shown_.Height()});
    base_.Name(name);
    return;
  }
  cairo_surface_t* pixels = cairo_image_surface_create(CAIRO_FORMAT_RGB24, box.x1 - box.x0, box.y1 - box.y0);
  if (const cairo_status_t status = cairo_surface_status(pixels); status != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(pixels);
    throw Error(std::string("Cannot draw the model: ") + cairo_status_to_string(status));
  }
  CopyPixels(shown_.Surface(), box, pixels, 0, 0);
  patches_.push_back({box, pixels});
  patchedArea_ += area;
  try {
    NameSurface(pixels, name);
  } catch (...) {
    ClearPatches();  // frees the new patch too
    throw;
  }
}

void StepView::Paint(cairo_t* page, double x, double y, double scale) {
  const PixelBox box = changed_.Within(shown_.Width(), shown_.Height());
  changed_ = {};
  if (!box.Empty()) Redraw(box);
  base_.Paint(page, x, y, scale);
  for (const Patch& patch : patches_) {
    cairo_save(page);
    cairo_translate(page, x, y);
    cairo_scale(page, scale / shown_.Pixels(), scale / shown_.Pixels());
    cairo_set_source_surface(page, patch.pixels, patch.box.x0, patch.box.y0);
    cairo_rectangle(page, patch.box.x0, patch.box.y0, patch.box.x1 - patch.box.x0,
                    patch.box.y1 - patch.box.y0);
    cairo_fill(page);
    cairo_restore(page);
  }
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
