#pragma once
// The per-cell rule behind every picture and every brick: a height becomes a
// level, and the level against water level and sand width gives a class, a
// colour and the level of the cell's top.

#include <cstdint>

#include "display/Colour.h"
#include "terrain/Arithmetic.h"
#include "terrain/HeightGrid.h"

namespace terrabrick {

inline constexpr Colour kWaterColour = 0x800000;
inline constexpr Colour kEdgeGrey = 0x808080;

enum class TerrainClass { Water, Sand, Grass, Rock };

struct CellClass {
  TerrainClass terrainClass;
  Colour colour;
  std::int32_t surfaceLevel;  // the water level for water, the cell's level for land
  std::int32_t level;         // the cell's CellLevel
};

// -trunc(255 x h / (High - Low) / divisor): the sign is reversed and Low is
// not subtracted. A flat range fails with the run time's division messages.
std::int32_t CellLevel(float h, float Low, float High, float divisor);

CellClass ClassifyCell(float h, HeightRange range, std::int32_t waterLevel, std::int32_t sandWidth,
                       float divisor);

}  // namespace terrabrick
