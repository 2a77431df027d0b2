#include "export/BrickModel.h"

#include <algorithm>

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

void StackColumn(std::int32_t r, std::int32_t s, std::int32_t H, Colour colour, bool Fill,
                 ElementSink& sink, const RowProgress& at) {
  if (H < 0) return;
  const std::int32_t bricks = H / 3;
  const std::int32_t plates = H % 3 + 1;
  // The top plate lies at z = H; the unit above it must still have a 32-bit
  // z. Without Fill that fails before anything is put, with it after all.
  if (!Fill) {
    static_cast<void>(CheckedAdd(H, 1));
    if (bricks > 0) sink.Put({r, s, 3 * (bricks - 1), true, colour});
    sink.Put({r, s, H, false, colour});
    return;
  }
  PutInParts(sink, {r, s, 0, true, colour}, bricks, at);
  PutInParts(sink, {r, s, 3 * bricks, false, colour}, plates, at);
  static_cast<void>(CheckedAdd(H, 1));
}

void BuildBrickModel(const HeightGrid& grid, const TerrainParams& params, bool Fill,
                     ElementSink& sink, SaveProgress* progress) {
  const HeightRange range = ScanHeightRange(grid);
  const BlockSampling sampling(params.BlockStep());
  const std::int32_t heightDivisor = params.HeightDivisor();
  for (std::int32_t r = sampling.First(); r <= sampling.Last(); ++r) {
    for (std::int32_t s = sampling.First(); s <= sampling.Last(); ++s) {
      const float h = grid.at(sampling.GridRow(r), sampling.GridColumn(s));
      const CellClass cell =
          ClassifyCell(h, range, params.waterLevel, params.sandWidth, params.divisor);
      StackColumn(r, s, CheckedDiv(cell.SurfaceLevel, heightDivisor), cell.colour, Fill, sink,
                  {progress, r - sampling.First(), sampling.count});
    }
    if (progress) progress->Step(r - sampling.First() + 1, sampling.count);
  }
}

}  // namespace terrabrick
