#pragma once
// Checked arithmetic shared by the whole core. Every floating-point step runs
// in x87 extended precision and is rounded to single only when stored; every
// fault becomes an Error carrying the run time's message.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "terrain/Error.h"

static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384,
              "terrabrick needs long double to be the x87 80-bit extended format");
#ifdef __FAST_MATH__
#error "terrabrick must not be compiled with -ffast-math: landscapes would not reproduce"
#endif

namespace terrabrick {

using Extended = long double;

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
inline float StoreSingle(Extended value) {
  // Judged on the extended value, before it leaves the x87: from halfway
  // between the largest single and 2^128 on, rounding to nearest gives
  // infinity; a NaN fails the comparison too.
  constexpr Extended kRoundsToInfinity = 0x1.ffffffp127L;
  if (!(std::fabs(value) < kRoundsToInfinity)) [[unlikely]]
    detail::FailStore(value);
  return static_cast<float>(value);
}

// Stores into dest; on failure dest keeps its old value.
inline void StoreSingle(float& dest, Extended value) { dest = StoreSingle(value); }

// Extended division with the run time's two division faults.
inline Extended Divide(Extended numerator, Extended denominator) {
  if (denominator == 0.0L) [[unlikely]]
    detail::FailDivision(numerator);
  return numerator / denominator;
}

// Truncation toward zero into a signed 32-bit integer; a value outside that
// range fails instead of wrapping.
inline std::int32_t TruncToInt32(Extended value) {
  // The truncation fits exactly when the value lies strictly between
  // -2^31 - 1 and 2^31; a NaN fails the test too.
  if (!(value > -2147483649.0L && value < 2147483648.0L)) [[unlikely]]
    detail::FailTruncation(value);
  // A plain conversion switches the x87 control word twice, which costs more
  // than the rest of a cell's level. Instead: adding 1.5 x 2^63 leaves the
  // value rounded to a whole number (in the current mode) as the low bits of
  // the significand (the x87 runs at its full 64-bit precision, as every
  // landscape needs); then step back toward zero where rounding went away.
  const Extended shifted = value + 0x1.8p63L;
  std::uint64_t significand;
  std::memcpy(&significand, &shifted, sizeof significand);
  auto whole = static_cast<std::int64_t>(significand - 0xC000000000000000u);
  if (value > 0 && whole > value) --whole;
  if (value < 0 && whole < value) ++whole;
  return static_cast<std::int32_t>(whole);
}

// Overflow-checked signed 32-bit integer steps.
inline std::int32_t CheckedAdd(std::int32_t a, std::int32_t b) {
  std::int32_t r;
  if (__builtin_add_overflow(a, b, &r)) [[unlikely]]
    detail::FailIntegerOverflow();
  return r;
}

inline std::int32_t CheckedSub(std::int32_t a, std::int32_t b) {
  std::int32_t r;
  if (__builtin_sub_overflow(a, b, &r)) [[unlikely]]
    detail::FailIntegerOverflow();
  return r;
}

inline std::int32_t CheckedMul(std::int32_t a, std::int32_t b) {
  std::int32_t r;
  if (__builtin_mul_overflow(a, b, &r)) [[unlikely]]
    detail::FailIntegerOverflow();
  return r;
}

inline std::int32_t CheckedNeg(std::int32_t a) { return CheckedSub(0, a); }

// Signed division truncating toward zero.
std::int32_t CheckedDiv(std::int32_t a, std::int32_t b);

}  // namespace terrabrick
