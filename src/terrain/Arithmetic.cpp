#include "terrain/Arithmetic.h"

namespace terrabrick {

namespace detail {

void FailStore(Extended value) {
  if (IsNaN(value)) throw ArithmeticError(messages::kInvalidOperation);
  throw ArithmeticError(messages::kFloatOverflow);
}

void FailDivision(Extended numerator) {
  if (numerator == 0 || IsNaN(numerator)) throw ArithmeticError(messages::kInvalidOperation);
  throw ArithmeticError(messages::kDivisionByZero);
}

void FailIntegerOverflow() { throw ArithmeticError(messages::kIntegerOverflow); }

void FailTruncation(Extended value) {
  if (IsNaN(value) || IsInf(value)) throw ArithmeticError(messages::kInvalidOperation);
  FailIntegerOverflow();
}

}  // namespace detail

std::int32_t CheckedDiv(std::int32_t a, std::int32_t b) {
  if (b == 0) throw ArithmeticError(messages::kIntegerDivisionByZero);
  if (b == -1) return CheckedNeg(a);
  return a / b;
}

void RequireLandscapeArithmetic() {
  if (!extended_backend::ControlWordAsRequired())
    throw std::runtime_error(
        "The x87 floating-point unit is not set to 64-bit precision and rounding to nearest");
}

}  // namespace terrabrick
