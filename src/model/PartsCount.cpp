#include "model/PartsCount.h"

namespace terrabrick {

void PartsCount::PutStack(const BrickElement& first, std::int32_t count) {
  counts_[first.Kind()][matcher_.Index(first.colour, first.Kind())] += static_cast<std::uint64_t>(count);
  total_ += static_cast<std::uint64_t>(count);
}

std::size_t PartsCount::Lots() const {
  std::size_t n = 0;
  for (const auto& colours : counts_)
    for (const std::uint64_t count : colours) n += count > 0;
  return n;
}

void PartsCount::Put(const PlacedPart& part) {
  ++counts_[part.kind][static_cast<std::size_t>(FindLDrawColour(part.colour) - LDrawPalette().data())];
  ++total_;
}

}  // namespace terrabrick
