#include "model/BrickModel.h"

#include <algorithm>

#include "model/Courses.h"

namespace terrabrick {

namespace {

// Elements handed to the sink at once; between two parts the progress hears.
constexpr std::int32_t kStackPart = 1 << 16;

void PutInParts(ElementSink& sink, BrickElement first, std::int32_t count, const RowProgress& at) {
  while (count > 0) {
    const std::int32_t part = std::min(count, kStackPart);
    sink.PutStack(first, part);
    count -= part;
    if (count == 0) return;
    first.z += part * first.Height();  // the next element's z: within the stack
    at.Tell();
  }
}

}  // namespace

void ElementSink::PutStack(const BrickElement& first, std::int32_t count) {
  BrickElement element = first;
  for (std::int32_t k = 0; k < count; ++k) {
    if (k > 0) element.z += element.Height();
    Put(element);
  }
}

BlockSampling::BlockSampling(std::int32_t blockStep)
    : step(blockStep), count(kInnerSize / blockStep), e(count / 2) {}

void StackColumn(std::int32_t r, std::int32_t s, std::int32_t stackHeight, Colour colour,
                 bool Fill, ElementSink& sink, const RowProgress& at) {
  if (stackHeight < 0) return;
  constexpr std::int32_t brickHeight = kPartKinds[kBrick1x1].height;
  constexpr std::int32_t plateHeight = kPartKinds[kPlate1x1].height;
  const auto [bricks, plates] = StackOf(stackHeight);
  const std::int32_t topPlateZ = bricks * brickHeight + (plates - 1) * plateHeight;
  // The unit above the top plate must still have a 32-bit z. Without Fill
  // that fails before anything is put, with it after all.
  if (!Fill) {
    static_cast<void>(CheckedAdd(topPlateZ, plateHeight));
    if (bricks > 0) sink.Put({r, s, (bricks - 1) * brickHeight, true, colour});
    sink.Put({r, s, topPlateZ, false, colour});
    return;
  }
  PutInParts(sink, {r, s, 0, true, colour}, bricks, at);
  PutInParts(sink, {r, s, bricks * brickHeight, false, colour}, plates, at);
  static_cast<void>(CheckedAdd(topPlateZ, plateHeight));
}

SampledColumn SampleColumn(const HeightGrid& grid, const TerrainParams& params, HeightRange range,
                           const BlockSampling& sampling, std::int32_t r, std::int32_t s) {
  const float h = WalkCell(grid, sampling.WalkPosition(r), sampling.WalkPosition(s));
  const CellClass cell =
      ClassifyCell(h, range, params.WaterLevel(), params.SandWidth(), params.Divisor());
  return {CheckedDiv(cell.surfaceLevel, HeightDivisor(params.Steepness())), cell.colour};
}

void BuildBrickModel(const HeightGrid& grid, const TerrainParams& params, bool Fill,
                     ElementSink& sink, SaveProgress* progress) {
  const HeightRange range = ScanHeightRange(grid);
  const BlockSampling sampling(params.BlockStep());
  for (std::int32_t r = sampling.First(); r <= sampling.Last(); ++r) {
    for (std::int32_t s = sampling.First(); s <= sampling.Last(); ++s) {
      const SampledColumn column = SampleColumn(grid, params, range, sampling, r, s);
      StackColumn(r, s, column.stackHeight, column.colour, Fill, sink,
                  {progress, r - sampling.First(), sampling.count});
    }
    if (progress) progress->Step(r - sampling.First() + 1, sampling.count);
  }
}

}  // namespace terrabrick
