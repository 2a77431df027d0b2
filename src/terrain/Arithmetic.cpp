#include "terrain/Arithmetic.h"

#include <cmath>

namespace terrabrick {

float StoreSingle(Extended value) {
  if (std::isnan(value)) throw TerrainError(messages::kInvalidOperation);
  const float rounded = static_cast<float>(value);
  if (std::isinf(rounded)) throw TerrainError(messages::kFloatOverflow);
  return rounded;
}

Extended Divide(Extended numerator, Extended denominator) {
  if (denominator == 0.0L) {
    if (numerator == 0.0L || std::isnan(numerator))
      throw TerrainError(messages::kInvalidOperation);
    throw TerrainError(messages::kDivisionByZero);
  }
  return numerator / denominator;
}

std::int32_t TruncToInt32(Extended value) {
  if (std::isnan(value) || std::isinf(value)) throw TerrainError(messages::kInvalidOperation);
  const Extended truncated = std::trunc(value);
  if (truncated < -2147483648.0L || truncated > 2147483647.0L)
    throw TerrainError(messages::kIntegerOverflow);
  return static_cast<std::int32_t>(truncated);
}

std::int32_t CheckedAdd(std::int32_t a, std::int32_t b) {
  std::int32_t r;
  if (__builtin_add_overflow(a, b, &r)) throw TerrainError(messages::kIntegerOverflow);
  return r;
}

std::int32_t CheckedSub(std::int32_t a, std::int32_t b) {
  std::int32_t r;
  if (__builtin_sub_overflow(a, b, &r)) throw TerrainError(messages::kIntegerOverflow);
  return r;
}

std::int32_t CheckedMul(std::int32_t a, std::int32_t b) {
  std::int32_t r;
  if (__builtin_mul_overflow(a, b, &r)) throw TerrainError(messages::kIntegerOverflow);
  return r;
}

std::int32_t CheckedNeg(std::int32_t a) { return CheckedSub(0, a); }

std::int32_t CheckedDiv(std::int32_t a, std::int32_t b) {
  if (b == 0) throw TerrainError(messages::kIntegerDivisionByZero);
  if (b == -1) return CheckedNeg(a);
  return a / b;
}

}  // namespace terrabrick
