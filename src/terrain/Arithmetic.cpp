#include "terrain/Arithmetic.h"

#include <cmath>

namespace terrabrick {

namespace detail {

void FailStore(Extended value) {
  if (std::isnan(value)) throw TerrainError(messages::kInvalidOperation);
  throw TerrainError(messages::kFloatOverflow);
}

void FailDivision(Extended numerator) {
  if (numerator == 0.0L || std::isnan(numerator)) throw TerrainError(messages::kInvalidOperation);
  throw TerrainError(messages::kDivisionByZero);
}

void FailIntegerOverflow() { throw TerrainError(messages::kIntegerOverflow); }

void FailTruncation(Extended value) {
  if (std::isnan(value) || std::isinf(value)) throw TerrainError(messages::kInvalidOperation);
  FailIntegerOverflow();
}

}  // namespace detail

std::int32_t CheckedDiv(std::int32_t a, std::int32_t b) {
  if (b == 0) throw TerrainError(messages::kIntegerDivisionByZero);
  if (b == -1) return CheckedNeg(a);
  return a / b;
}

}  // namespace terrabrick
