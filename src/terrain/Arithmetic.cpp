#include "terrain/Arithmetic.h"

#include <cmath>

namespace terrabrick {

namespace detail {

void FailStore(Extended value) {
  if (std::isnan(value)) throw Error(messages::kInvalidOperation);
  throw Error(messages::kFloatOverflow);
}

void FailDivision(Extended numerator) {
  if (numerator == 0.0L || std::isnan(numerator)) throw Error(messages::kInvalidOperation);
  throw Error(messages::kDivisionByZero);
}

void FailIntegerOverflow() { throw Error(messages::kIntegerOverflow); }

void FailTruncation(Extended value) {
  if (std::isnan(value) || std::isinf(value)) throw Error(messages::kInvalidOperation);
  FailIntegerOverflow();
}

}  // namespace detail

std::int32_t CheckedDiv(std::int32_t a, std::int32_t b) {
  if (b == 0) throw Error(messages::kIntegerDivisionByZero);
  if (b == -1) return CheckedNeg(a);
  return a / b;
}

}  // namespace terrabrick
