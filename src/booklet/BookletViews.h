#pragma once
// The booklet's pictures of bricks, drawn by BrickRenderer: the whole model
// for the cover, the model so far for each step, and single parts for the
// call-outs and the inventory.
//
// The model pictures are small images: drawn as vectors, a model's cells
// would leave hairline seams in a PDF viewer and cost megabytes a page. The
// step view keeps its image between steps and draws over a copy only what
// may still change, so a booklet's views cost about as much as one picture.

#include <cairo.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/BuildPlan.h"
#include "render/BrickRenderer.h"
#include "render/ModelProjection.h"

namespace terrabrick {

// What a plan covers: rows and columns (including baseplates) and the top.
class ExtentSink : public PlanSink {
 public:
  void BeginLayer(std::int32_t) override {}
  void Put(const PlacedPart& part) override;
  void EndLayer(std::int32_t) override {}
  ModelExtent Extent() const;

 private:
  std::int32_t first_ = 0, last_ = -1;
  std::int64_t top_ = 0;
  bool any_ = false;
};

// An image of width x height points drawn at `pixels` pixels per point,
// white, with the extent fitted in.
class ModelImage {
 public:
  ModelImage(const ModelExtent& extent, double width, double height, double pixels);
  ~ModelImage();
  ModelImage(const ModelImage&) = delete;
  ModelImage& operator=(const ModelImage&) = delete;

  cairo_t* Context() const { return cr_; }
  cairo_surface_t* Surface() const { return surface_; }
  const ModelProjection& Projection() const { return projection_; }
  // Paints the image onto the page with its top left corner at (x, y),
  // its size times scale.
  void Paint(cairo_t* page, double x, double y, double scale = 1) const;
  // Copies the other image's pixels (of the same size) in the box into this one.
  void CopyFrom(const ModelImage& other, const PixelBox& box);
  std::int32_t Width() const { return cairo_image_surface_get_width(surface_); }
  std::int32_t Height() const { return cairo_image_surface_get_height(surface_); }
  // Names the pixels: a PDF holds the pixels of one name once, however
  // many pages show them.
  void Name(const std::string& name);
  double Pixels() const { return pixels_; }

 private:
  cairo_surface_t* surface_;
  cairo_t* cr_;
  ModelProjection projection_;
  double pixels_;
};

// The model so far: parts laid before the first step (the baseplates), then
// step after step, the step's parts in colour over what came before, faded.
// Between two views only the pixels of the last step's parts (now faded) and
// of the new ones change: only they are drawn again, so a step costs what
// its parts do, however large the model. A page shows the picture as it
// stood some steps ago with the boxes drawn again since laid over it, each a
// small image of its own: the file holds each step's new pixels once, not
// the whole picture again, until the boxes add up to a picture's worth and
// the picture starts afresh.
class StepView {
 public:
  StepView(const ModelExtent& extent, double width, double height);
  ~StepView();
  StepView(const StepView&) = delete;
  StepView& operator=(const StepView&) = delete;

  void Lay(const PlacedPart& part) { Put(part); }
  void BeginStep(std::uint32_t step) {
    renderer_->SetStep(step, true);
    changed_.Add(step_);
    step_ = {};
  }
  void Put(const PlacedPart& part) {
    renderer_->Put(part);
    const PixelBox box = renderer_->BoxOf(part);
    step_.Add(box);
    changed_.Add(box);
  }
  // The model so far onto the page at (x, y), its size times scale; drawn again only after parts
  // came, so the pages of one step share its images in the file.
  void Paint(cairo_t* page, double x, double y, double scale);

 private:
  struct Patch {
    PixelBox box;
    cairo_surface_t* pixels;
  };
  // More images on a page slow a viewer down more than the file gains.
  static constexpr std::size_t kMostPatches = 32;
  void Redraw(const PixelBox& box);
  void ClearPatches();

  std::unique_ptr<BrickRenderer> renderer_;
  ModelImage kept_;   // what can change no more
  ModelImage shown_;  // the model so far
  ModelImage base_;   // the model as it stood when the patches started
  std::vector<Patch> patches_;
  std::int64_t patchedArea_ = 0;
  PixelBox step_;     // the pixels of this step's parts
  PixelBox changed_;  // the pixels to draw again before the next view
  std::uint64_t drawings_ = 0;
};

// Pictures of single parts: part kPartKinds[kind] in the LDraw colour, long
// side to the right, as large as fits a box and centred in it, at most
// `largest` points per stud. The latest pictures are kept, so a part shown
// on page after page is drawn once; each part, colour and size is held once
// in the file.
class PartPictures {
 public:
  PartPictures();
  ~PartPictures();
  PartPictures(const PartPictures&) = delete;
  PartPictures& operator=(const PartPictures&) = delete;

  void Draw(cairo_t* cr, std::size_t kind, std::int32_t colour, double x, double y,
            double width, double height, double largest);

 private:
  struct Kept {
    std::size_t kind = 0;
    std::int32_t colour = 0;
    double unit = 0;
    std::uint64_t used = 0;  // when last drawn; the oldest makes room
    std::unique_ptr<ModelImage> image;
  };
  static constexpr std::size_t kKept = 64;  // some 3 MB of pixels at most
  std::unique_ptr<BrickRenderer> renderer_;
  std::unique_ptr<std::array<Kept, kKept>> kept_;
  std::uint64_t clock_ = 0;
};

}  // namespace terrabrick
