#include "render/ModelPicture.h"

#include <algorithm>
#include <memory>

#include "model/Baseplates.h"
#include "model/BrickModel.h"
#include "render/BrickRenderer.h"
#include "model/BuildPlan.h"
#include "terrain/Error.h"

namespace terrabrick {

ModelExtent BuildReadyExtent(const HeightGrid& grid, const TerrainParams& params) {
  const HeightRange range = ScanHeightRange(grid);
  const BlockSampling sampling(params.BlockStep());
  std::int64_t top = 0;
  for (std::int32_t r = sampling.First(); r <= sampling.Last(); ++r)
    for (std::int32_t s = sampling.First(); s <= sampling.Last(); ++s)
      top = std::max(top, std::int64_t{SampleColumn(grid, params, range, sampling, r, s).stackHeight} + 1);
  const BaseplateSpan baseplates = BaseplatesUnder(sampling);
  return {std::min(sampling.First(), baseplates.first), std::max(sampling.Last(), baseplates.last), top};
}

namespace {
// Owns the surface over the caller's buffer and its context.
class BufferContext {
 public:
  BufferContext(std::uint32_t* argb, int width, int height, int stride)
      : surface_(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(argb),
                                                     CAIRO_FORMAT_ARGB32, width, height, stride)),
        cr_(cairo_create(surface_)) {}
  ~BufferContext() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }
  BufferContext(const BufferContext&) = delete;
  BufferContext& operator=(const BufferContext&) = delete;

  cairo_t* Context() const { return cr_; }
  void Check() const {
    if (const cairo_status_t status = cairo_status(cr_); status != CAIRO_STATUS_SUCCESS)
      throw Error(std::string("Cannot draw the model: ") + cairo_status_to_string(status));
  }

 private:
  cairo_surface_t* surface_;
  cairo_t* cr_;
};
}  // namespace

ModelPictureCounts RenderBuildReady(const HeightGrid& grid, const Settings& settings,
                                    BrickRenderer& renderer, std::uint32_t* argb, int width,
                                    int height, int stride, Colour background,
                                    std::uint64_t lastStep, SaveProgress* progress) {
  const ModelExtent extent = BuildReadyExtent(grid, settings.params);
  BufferContext buffer(argb, width, height, stride);
  cairo_t* cr = buffer.Context();
  buffer.Check();
  cairo_set_source_rgb(cr, Red(background) / 255.0, Green(background) / 255.0,
                       Blue(background) / 255.0);
  cairo_paint(cr);
  const double margin = std::max(2.0, 0.03 * std::min(width, height));
  renderer.Start(cr, FitProjection(extent, width, height, margin));
  StepsUpTo upTo(renderer, lastStep);
  const auto steps =
      std::make_unique<StepSplitter>(PlateCut::OfBlockStep(settings.params.BlockStep()), upTo);
  ModelPictureCounts counts;
  counts.model = PlanOnBaseplates(grid, settings, *steps, progress);
  counts.steps = steps->Steps();
  renderer.Finish();
  cairo_surface_flush(cairo_get_target(cr));
  buffer.Check();
  return counts;
}

}  // namespace terrabrick
