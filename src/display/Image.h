#pragma once
// A retained picture owned by the core: fixed-size storage of 0x00BBGGRR
// colours, row after row. Drawing is clipped to the image.

#include <algorithm>
#include <array>

#include "display/Colour.h"

namespace terrabrick {

// The rows first..last (inclusive) that a vertical line covers after clipping;
// empty when last < first.
struct RowSpan {
  int first;
  int last;
  int Count() const { return last < first ? 0 : last - first + 1; }
};

// A line from row y towards row yEnd covers its start pixel and stops before
// its end pixel, in either direction; then it is clipped to rows 0..height-1.
// Written so that no step can overflow whatever y and yEnd are.
constexpr RowSpan ClipLineRows(int y, int yEnd, int height) {
  if (y == yEnd) return {0, -1};
  RowSpan span = yEnd < y ? RowSpan{yEnd + 1, y} : RowSpan{y, yEnd - 1};
  span.first = std::max(span.first, 0);
  span.last = std::min(span.last, height - 1);
  return span;
}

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
  void VerticalLine(int x, int y, int yEnd, Colour colour) {
    if (x < 0 || x >= W) return;
    const RowSpan rows = ClipLineRows(y, yEnd, H);
    for (int row = rows.first; row <= rows.last; ++row) pixels_[row * W + x] = colour;
  }

  const Colour* Data() const { return pixels_.data(); }

 private:
  std::array<Colour, W * H> pixels_;
};

using MapImage = Image<258, 258>;
using IsoImage = Image<289, 258>;

}  // namespace terrabrick
