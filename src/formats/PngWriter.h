#pragma once
// Writes a picture as an 8-bit RGB PNG through SafeFile: on any error nothing
// is written or replaced and a Error carries the message.

#include <string>

#include "display/Colour.h"
#include "display/Image.h"

namespace terrabrick {

class SafeFile;

// Into an open file, leaving the commit to the caller.
void WritePng(SafeFile& file, const Colour* pixels, int width, int height);

// pixels: width x height colours 0x00BBGGRR, row after row, top row first.
void WritePng(const std::string& path, const Colour* pixels, int width, int height);

template <int W, int H>
void WritePng(const std::string& path, const Image<W, H>& image) {
  WritePng(path, image.Data(), W, H);
}

}  // namespace terrabrick
