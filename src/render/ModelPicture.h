#pragma once
// The build-ready model as one picture: planned on its baseplates and drawn
// by BrickRenderer into a pixel buffer, as large as fits. The command line's
// --model-png and the window draw through here, so the same settings and size
// give the same pixels.

#include <cstdint>

#include "display/Colour.h"
#include "display/TerrainParams.h"
#include "io/SaveProgress.h"
#include "model/Baseplates.h"
#include "model/Steps.h"
#include "model/Settings.h"
#include "render/ModelProjection.h"
#include "terrain/HeightGrid.h"

namespace terrabrick {

class BrickRenderer;

struct PictureSize {
  int width;
  int height;
};

inline constexpr PictureSize kStartModelPictureSize{1024, 768};
inline constexpr int kMaxModelPictureSide = 4096;  // 64 MiB of pixels at most
// Behind the model: the window's face colour on common desktops, the same in
// the window and the command line's picture.
inline constexpr Colour kModelPictureBackground = 0xF0F0F0;

// What the drawn model comes to: the figures of the build-ready LDraw file's
// summary, and its building steps.
struct ModelPictureCounts {
  BaseplateCounts model;
  std::uint64_t steps = 0;
};

// The build-ready model on its baseplates: their span (at least the
// footprint) and its tallest column (a column stands its stack height plus
// one plate tall). Fails as the plan does on a flat grid.
ModelExtent BuildReadyExtent(const HeightGrid& grid, const TerrainParams& params);

// Plans the build-ready model on its baseplates and draws its steps 1 to
// lastStep (model/Steps.h), placed as the whole model fitted with a small
// margin, over the background into argb: cairo's ARGB32 (premultiplied
// 0xAARRGGBB in the machine's byte order, as
// QImage::Format_ARGB32_Premultiplied), width x height pixels, stride bytes
// from one row to the next. Returns the whole model's counts. Throws Error as
// the plan does, or when cairo fails; the progress hears of each layer and
// may stop the drawing by throwing (a newer picture wanted), leaving the
// buffer half drawn.
ModelPictureCounts RenderBuildReady(const HeightGrid& grid, const Settings& settings,
                                    BrickRenderer& renderer, std::uint32_t* argb, int width,
                                    int height, int stride, Colour background,
                                    std::uint64_t lastStep = kAllSteps,
                                    SaveProgress* progress = nullptr);

}  // namespace terrabrick
