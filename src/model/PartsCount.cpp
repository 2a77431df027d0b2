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

void PartsCount::Put(const PlacedPart& part) { Add(part, 1); }

void PartsCount::Repeat(std::span<const std::vector<PlacedPart>> period, std::uint64_t times) {
  for (const std::vector<PlacedPart>& layer : period)
    for (const PlacedPart& part : layer) Add(part, times);
}

void PartsCount::Add(const PlacedPart& part, std::uint64_t times) {
  counts_[part.kind][static_cast<std::size_t>(FindLDrawColour(part.colour) - LDrawPalette().data())] += times;
  total_ += times;
}

}  // namespace terrabrick
