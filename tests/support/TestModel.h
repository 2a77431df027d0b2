#pragma once
// Helpers for tests of pictures and models: choosing cell levels directly,
// and collecting the elements a model is built of.

#include <cstdint>
#include <vector>

#include "model/BrickModel.h"
#include "terrain/HeightGrid.h"

// A range of 255 units, -127 .. 128, makes a cell's level exactly -h (for
// whole h): handy for choosing levels directly.
inline constexpr terrabrick::HeightRange kUnitRange{-127.0f, 128.0f};
inline float HeightForLevel(std::int32_t level) { return static_cast<float>(-level); }

// Puts kUnitRange's two ends into a grid, in two cells the test leaves alone.
inline void SetUnitRange(terrabrick::HeightGrid& grid, int lowRow, int lowColumn, int highRow,
                         int highColumn) {
  grid.at(lowRow, lowColumn) = kUnitRange.Low;
  grid.at(highRow, highColumn) = kUnitRange.High;
}

struct CollectSink : terrabrick::ElementSink {
  std::vector<terrabrick::BrickElement> elements;
  void Put(const terrabrick::BrickElement& element) override { elements.push_back(element); }
};
