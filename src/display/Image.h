#pragma once
// A retained picture owned by the core: fixed-size storage of 0x00BBGGRR
// colours, row after row. Drawing is clipped to the image.

#include <array>

#include "display/Classification.h"

namespace terrabrick {

template <int W, int H>
class Image {
 public:
  static constexpr int kWidth = W;
  static constexpr int kHeight = H;

  explicit Image(Colour background = 0) { Fill(background); }

  void Fill(Colour colour) { pixels_.fill(colour); }
  Colour Pixel(int x, int y) const { return pixels_[y * W + x]; }
  void SetPixel(int x, int y, Colour colour) {
    if (x >= 0 && x < W && y >= 0 && y < H) pixels_[y * W + x] = colour;
  }
  // A vertical line from (x, y) towards (x, yEnd): covers its start pixel and
  // stops before its end pixel, either direction.
  void VerticalLine(int x, int y, int yEnd, Colour colour);

  const Colour* Data() const { return pixels_.data(); }

 private:
  std::array<Colour, W * H> pixels_;
};

using MapImage = Image<258, 258>;
using IsoImage = Image<289, 258>;

}  // namespace terrabrick
