#include "export/BrickModel.h"

namespace terrabrick {

namespace {
constexpr std::int32_t kNoBrick = 9999;
}

BlockSampling::BlockSampling(std::int32_t blockStep)
    : step(blockStep), count(kInnerSize / blockStep), e(count / 2) {}

void StackColumn(std::int32_t r, std::int32_t s, std::int32_t stackHeight, Colour colour,
                 bool Fill, ElementSink& sink) {
  std::int32_t H = stackHeight;
  std::int32_t z = 0;
  std::int32_t lastZ = 0;
  std::int32_t topBrickZ = kNoBrick;
  bool placed = false;
  while (H >= 0) {
    const bool brick = H >= kPartKinds[kBrick1x1].height;
    const BrickElement element{r, s, z, brick, colour};
    if (Fill) sink.Put(element);
    if (brick) topBrickZ = z;
    lastZ = z;
    placed = true;
    const std::int32_t height = element.Height();
    H = CheckedSub(H, height);
    z = CheckedAdd(z, height);
  }
  if (Fill || !placed) return;
  if (topBrickZ < lastZ) sink.Put({r, s, topBrickZ, true, colour});
  sink.Put({r, s, lastZ, false, colour});
}

void BuildBrickModel(const HeightGrid& grid, const TerrainParams& params, bool Fill,
                     ElementSink& sink, SaveProgress* progress) {
  const HeightRange range = ScanHeightRange(grid);
  const BlockSampling sampling(params.BlockStep());
  const std::int32_t heightDivisor = HeightDivisor(params.Steepness());
  for (std::int32_t r = sampling.First(); r <= sampling.Last(); ++r) {
    for (std::int32_t s = sampling.First(); s <= sampling.Last(); ++s) {
      const float h = WalkCell(grid, sampling.WalkPosition(r), sampling.WalkPosition(s));
      const CellClass cell =
          ClassifyCell(h, range, params.WaterLevel(), params.SandWidth(), params.Divisor());
      StackColumn(r, s, CheckedDiv(cell.surfaceLevel, heightDivisor), cell.colour, Fill, sink);
    }
    if (progress) progress->Step(r - sampling.First() + 1, sampling.count);
  }
}

}  // namespace terrabrick
