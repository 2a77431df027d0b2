#pragma once
// The build-ready model as a plan: parts placed on the grid of columns, handed
// to a sink layer by layer, bottom to top. A layer is the set of parts whose
// bottom is at one height; within a layer parts come in a fixed order (rows,
// then columns of their first cell). Writers (LDraw, parts lists, building
// instructions) take the plan through the sink, so memory stays bounded
// whatever the model's height.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "display/TerrainParams.h"
#include "model/CurrentColours.h"
#include "io/SaveProgress.h"
#include "terrain/HeightGrid.h"

namespace terrabrick {

struct PlacedPart {
  std::size_t kind;      // index into kPartKinds
  std::int32_t r, s;     // the covered column with the smallest row and column position
  std::int32_t rows;     // extent along r, in columns (studs)
  std::int32_t columns;  // extent along s
  std::int32_t z;        // bottom, in plate units
  std::int32_t colour;   // LDraw colour code
};

class PlanSink {
 public:
  virtual ~PlanSink() = default;
  virtual void BeginLayer(std::int32_t z) = 0;
  virtual void Put(const PlacedPart& part) = 0;
  virtual void EndLayer(std::int32_t z) = 0;

  // Deep inside a tall model the layers repeat. A sink that only counts may
  // take such a stretch at once: `period` holds one period of layers (bottom
  // to top, each its parts), and the layers above it repeat them `times` more
  // times. Other sinks are handed every layer as it is planned.
  virtual bool TakesRepeats() const { return false; }
  virtual void Repeat(std::span<const std::vector<PlacedPart>> period, std::uint64_t times);
};

// Whether two parts are the same but for their height in the model.
bool SameButHeight(const PlacedPart& a, const PlacedPart& b);

// What a plan came to: parts, pieces (sets of parts held together, a part
// joined to another when it sits directly on it) and layers.
struct PlanCounts {
  std::uint64_t parts = 0;
  std::uint64_t pieces = 0;
  std::uint64_t layers = 0;
};

// Plans the build-ready model of the grid at these settings and hands it to
// the sink, layer by layer, bottom to top: solid, or hollow (its hidden inside
// left empty under roofs on ribs, HollowCells.h). Fails as the 1 x 1 model
// does (a flat grid, overflow); the progress hears of each layer. Element
// colours keep to the range.
PlanCounts PlanBuildReady(const HeightGrid& grid, const TerrainParams& params, ColourRange colours,
                          bool hollow, PlanSink& sink, SaveProgress* progress = nullptr);

}  // namespace terrabrick
