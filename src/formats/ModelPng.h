#pragma once
// The build-ready model drawn as bricks (ModelPicture.h), written as a PNG.

#include "display/Colour.h"
#include "render/ModelPicture.h"
#include "terrain/HeightGrid.h"

namespace terrabrick {

class SafeFile;

// Into an open file, leaving the commit to the caller; size within
// 1..kMaxModelPictureSide each way.
void WriteModelPng(SafeFile& file, const HeightGrid& grid, const Settings& settings,
                   PictureSize size, Colour background = kModelPictureBackground);

}  // namespace terrabrick
