#include "model/PartsCount.h"

namespace terrabrick {

void PartsCount::PutStack(const BrickElement& first, std::int32_t count) {
  counts_[first.Kind()][matcher_.Index(first.colour, first.Kind())] += static_cast<std::uint64_t>(count);
  total_ += static_cast<std::uint64_t>(count);
}

void PartsCount::Put(const PlacedPart& part) {
  ++counts_[part.kind][static_cast<std::size_t>(FindLDrawColour(part.colour) - LDrawPalette().data())];
  ++total_;
}

}  // namespace terrabrick
