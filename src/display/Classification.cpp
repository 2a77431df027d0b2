#include "display/Classification.h"

namespace terrabrick {

namespace {
constexpr std::int32_t kGrassBase = 120;
constexpr std::int32_t kRockMargin = 35;
constexpr std::int32_t kRockBase = 50;
constexpr std::int32_t kRockCap = 240;
constexpr std::int32_t kSandBase = 200;
constexpr std::int32_t kSandRamp = 120;
constexpr std::int32_t kSandBlue = 60;
constexpr float kLevelScale = 255.0f;
}  // namespace

std::int32_t CellLevel(float h, float Low, float High, float divisor) {
  const float D = divisor;
  const Extended p = static_cast<Extended>(kLevelScale) * h;
  Extended q = Divide(p, static_cast<Extended>(High) - Low);
  if (D != 1.0f) q = Divide(q, D);  // exact either way; the map and the default skip it
  return CheckedNeg(TruncToInt32(q));
}

CellClass ClassifyCell(float h, HeightRange range, std::int32_t waterLevel, std::int32_t sandWidth,
                       float divisor) {
  const std::int32_t W = waterLevel, S = sandWidth;
  const float D = divisor;
  const std::int32_t L = CellLevel(h, range.Low, range.High, D);
  const std::int32_t aboveWater = CheckedSub(L, W);
  CellClass cell{TerrainClass::Grass,
                 MakeColour(0, CheckedSub(kGrassBase, CheckedSub(aboveWater, S)), 0), L, L};
  if (L <= W) {
    cell.terrainClass = TerrainClass::Water;
    cell.colour = kWaterColour;
    cell.surfaceLevel = W;
    return cell;
  }
  const std::int32_t A = aboveWater;
  if (A > CheckedAdd(CheckedAdd(S, kRockMargin), W)) {
    std::int32_t g = CheckedSub(CheckedSub(CheckedSub(A, kRockMargin), S), W);
    g = CheckedAdd(CheckedMul(2, g), kRockBase);
    if (g > kRockCap) g = kRockCap;
    cell.terrainClass = TerrainClass::Rock;
    cell.colour = MakeColour(g, g, g);
  }
  if (A <= S) {
    const std::int32_t t = CheckedDiv(CheckedMul(kSandRamp, A), S);
    const std::int32_t rg = CheckedSub(kSandBase, t);
    cell.terrainClass = TerrainClass::Sand;
    cell.colour = MakeColour(rg, rg, kSandBlue);
  }
  return cell;
}

}  // namespace terrabrick
