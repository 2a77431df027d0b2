#include "formats/ModelPng.h"

#include <memory>
#include <vector>

#include "formats/PngWriter.h"
#include "render/BrickRenderer.h"
#include "terrain/Error.h"

namespace terrabrick {

void WriteModelPng(SafeFile& file, const HeightGrid& grid, const Settings& settings,
                   PictureSize size, Colour background) {
  if (size.width < 1 || size.height < 1 || size.width > kMaxModelPictureSide ||
      size.height > kMaxModelPictureSide)
    throw Error("A model picture must be 1 to " + std::to_string(kMaxModelPictureSide) +
                " pixels each way");
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size.width) *
                                    static_cast<std::size_t>(size.height));
  const auto renderer = std::make_unique<BrickRenderer>();
  RenderBuildReady(grid, settings, *renderer, pixels.data(), size.width, size.height,
                   size.width * 4, background);
  // Opaque everywhere (the background is painted first), so premultiplied
  // 0xAARRGGBB is the colour 0xRRGGBB.
  for (std::uint32_t& p : pixels) p = ColourFromRgb(p);
  WritePng(file, pixels.data(), size.width, size.height);
}

}  // namespace terrabrick
