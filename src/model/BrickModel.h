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
#include "io/SaveProgress.h"
#include "model/PartCatalogue.h"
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
  // `count` equal elements, each on top of the one before, from `first` up.
  // One by one unless the sink only counts and takes them at once.
  virtual void PutStack(const BrickElement& first, std::int32_t count);
};

// Where the build of a model stands: told between the parts of a tall
// column, so that even one column of millions of elements shows progress and
// can be cancelled.
struct RowProgress {
  SaveProgress* progress = nullptr;
  int done = 0;  // rows finished
  int total = 0;

  void Tell() const {
    if (progress) progress->Step(done, total);
  }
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

// The column at (r, s): its stack height (negative: no column) and colour.
struct SampledColumn {
  std::int32_t stackHeight;
  Colour colour;
};
SampledColumn SampleColumn(const HeightGrid& grid, const TerrainParams& params, HeightRange range,
                           const BlockSampling& sampling, std::int32_t r, std::int32_t s);

// Places one column, stackHeight + 1 plate units tall: bricks, then plates,
// as StackOf (Courses.h) says. With Fill every element is put,
// bottom to top; without it only the topmost brick (if any) and the top
// plate. The work is the same for any height unless every element is put.
void StackColumn(std::int32_t r, std::int32_t s, std::int32_t stackHeight, Colour colour,
                 bool Fill, ElementSink& sink, const RowProgress& at = {});

// The whole model in file order: r ascending outside, s ascending inside.
// Scans the height range first; a flat grid fails at the first cell. The
// progress, if any, hears of each finished row of columns and of the parts of
// tall columns.
void BuildBrickModel(const HeightGrid& grid, const TerrainParams& params, bool Fill,
                     ElementSink& sink, SaveProgress* progress = nullptr);

}  // namespace terrabrick
