#pragma once
// Checked arithmetic shared by the whole core. Every floating-point step runs
// in 80-bit extended precision and is rounded to single only when stored; every
// fault becomes an Error carrying the run time's message.

#include <cstdint>

#include "terrain/Error.h"
#include "terrain/Extended.h"

namespace terrabrick {

namespace messages {
inline constexpr const char* kInvalidOperation = "Invalid floating point operation";
inline constexpr const char* kDivisionByZero = "Floating point division by zero";
inline constexpr const char* kFloatOverflow = "Floating point overflow";
inline constexpr const char* kIntegerOverflow = "Integer overflow";
inline constexpr const char* kIntegerDivisionByZero = "Division by zero";
}  // namespace messages

namespace detail {
// The failing ends of the checked steps, kept out of line so that the inline
// fast paths stay small: every cell of a redraw goes through them.
[[noreturn]] void FailDivision(Extended numerator);
[[noreturn]] void FailTruncation(Extended value);
[[noreturn]] void FailIntegerOverflow();
[[noreturn]] void FailStore(Extended value);
}  // namespace detail

// Rounds an extended value to single as a store does. A value too large for a
// single is an overflow; a NaN can only come from an invalid operation.
// Inline: the generator stores every cell through it.
[[gnu::always_inline]] inline void CheckStore(Extended value) {
  // Judged on the extended value, before it leaves the x87: from halfway
  // between the largest single and 2^128 on, rounding to nearest gives
  // infinity; a NaN fails the comparison too.
  constexpr Extended kRoundsToInfinity = Extended::Exact(0x1ffffff, 103);  // 0x1.ffffffp127
  if (!(Abs(value) < kRoundsToInfinity)) [[unlikely]]
    detail::FailStore(value);
}
[[gnu::always_inline]] inline float StoreSingle(Extended value) {
  CheckStore(value);
  return value.ToSingle();
}
// A store and a load again: the value a single variable would hold, kept as
// an extended number for the next step.
[[gnu::always_inline]] inline Extended RoundToSingle(Extended value) {
  CheckStore(value);
  return value.RoundedToSingle();
}

// Stores into dest; on failure dest keeps its old value.
inline void StoreSingle(float& dest, Extended value) { dest = StoreSingle(value); }

// Extended division with the run time's two division faults.
inline Extended Divide(Extended numerator, Extended denominator) {
  if (denominator == 0) [[unlikely]]
    detail::FailDivision(numerator);
  return numerator / denominator;
}

// Truncation toward zero into a signed 32-bit integer; a value outside that
// range fails instead of wrapping.
inline std::int32_t TruncToInt32(Extended value) {
  // The truncation fits exactly when the value lies strictly between
  // -2^31 - 1 and 2^31; a NaN fails the test too.
  if (!(value > Extended::Exact(-2147483649) && value < Extended::Exact(2147483648))) [[unlikely]]
    detail::FailTruncation(value);
  return value.ToInt32InRange();
}

// Overflow-checked signed 32-bit integer steps. Worked in 64 bits, where no
// sum, difference or product of two 32-bit values can overflow; compilers
// turn the range test into the processor's overflow flag.
inline std::int32_t CheckedResult(std::int64_t r) {
  if (r < INT32_MIN || r > INT32_MAX) [[unlikely]]
    detail::FailIntegerOverflow();
  return static_cast<std::int32_t>(r);
}

inline std::int32_t CheckedAdd(std::int32_t a, std::int32_t b) {
  return CheckedResult(static_cast<std::int64_t>(a) + b);
}

inline std::int32_t CheckedSub(std::int32_t a, std::int32_t b) {
  return CheckedResult(static_cast<std::int64_t>(a) - b);
}

inline std::int32_t CheckedMul(std::int32_t a, std::int32_t b) {
  return CheckedResult(static_cast<std::int64_t>(a) * b);
}

inline std::int32_t CheckedNeg(std::int32_t a) { return CheckedSub(0, a); }

// Signed division truncating toward zero.
std::int32_t CheckedDiv(std::int32_t a, std::int32_t b);

// Fails when the arithmetic does not run as every landscape needs (on x86:
// the x87 control word must give 64-bit precision, rounding to nearest).
// Called once at start-up by each program.
void RequireLandscapeArithmetic();

}  // namespace terrabrick
