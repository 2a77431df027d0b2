#pragma once
// Turns a grid into a brick model: the cells sampled at the block step, each
// classified and built into a stack of 1 x 1 bricks and plates (their heights
// in plate units come from the part catalogue).
// Writers (LGO, LDraw, parts lists) receive the elements through a sink, in
// file order, so memory stays constant whatever the model's size.

#include <cstdint>

#include "display/Classification.h"
#include "display/IsoView.h"
#include "display/TerrainParams.h"
#include "export/PartCatalogue.h"
#include "export/SaveProgress.h"
#include "terrain/HeightGrid.h"

namespace terrabrick {

struct BrickElement {
  std::int32_t r;  // row position, -e .. count - e - 1
  std::int32_t s;  // column position
  std::int32_t z;  // bottom, in plate units
  bool brick;      // a 1 x 1 brick, else a 1 x 1 plate
  Colour colour;

  std::size_t Kind() const { return brick ? kBrick1x1 : kPlate1x1; }  // into kPartKinds
  std::int32_t Height() const { return kPartKinds[Kind()].height; }
};

// The surface level of a cell is divided by this to give its stack height:
// 16 at steepness 1, 1 at 16.
constexpr std::int32_t HeightDivisor(std::int32_t steepness) { return 17 - steepness; }

class ElementSink {
 public:
  virtual ~ElementSink() = default;
  virtual void Put(const BrickElement& element) = 0;
};

// The sampled columns along one side: 128 / step, and the half count e.
struct BlockSampling {
  std::int32_t step;
  std::int32_t count;
  std::int32_t e;

  explicit BlockSampling(std::int32_t blockStep);
  // r and s run from First() to Last(); for even counts this is -e .. e - 1.
  std::int32_t First() const { return -e; }
  std::int32_t Last() const { return count - e - 1; }
  // The isometric view's walk position of a row or column position: the
  // model's cells are the ones the view draws (see WalkCell).
  int WalkPosition(std::int32_t rs) const { return (rs + e) * step; }
};

// Places one column, stackHeight + 1 plate units tall. With Fill every element
// is put, bottom to top; without it only the topmost brick (if any) and the
// top plate.
void StackColumn(std::int32_t r, std::int32_t s, std::int32_t stackHeight, Colour colour,
                 bool Fill, ElementSink& sink);

// The whole model in file order: r ascending outside, s ascending inside.
// Scans the height range first; a flat grid fails at the first cell. The
// progress, if any, hears of each finished row of columns.
void BuildBrickModel(const HeightGrid& grid, const TerrainParams& params, bool Fill,
                     ElementSink& sink, SaveProgress* progress = nullptr);

}  // namespace terrabrick
