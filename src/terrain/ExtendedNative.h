#pragma once
// The extended number on x86: the compiler's long double, which is the x87
// 80-bit format there. Every step is one x87 instruction.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384,
              "long double is not the x87 80-bit format here: build with TERRABRICK_SOFTFLOAT=ON");
#ifdef __FAST_MATH__
#error "terrabrick must not be compiled with -ffast-math: landscapes would not reproduce"
#endif

namespace terrabrick::extended_backend {

using Repr = long double;
inline constexpr const char* kName = "x87 long double";

constexpr Repr Exact(bool negative, std::uint64_t magnitude, int power2) {
  Repr value = static_cast<Repr>(magnitude);  // exact: 64 significand bits
  for (; power2 > 0; --power2) value *= 2;
  for (; power2 < 0; ++power2) value /= 2;
  return negative ? -value : value;
}
constexpr Repr FromInt32(std::int32_t value) { return value; }
inline Repr FromSingle(float value) { return value; }

// The x87 keeps the significand in the low 8 bytes, then sign and exponent.
inline Repr FromParts(bool negative, std::uint16_t biasedExponent, std::uint64_t significand) {
  const std::uint16_t signExponent = static_cast<std::uint16_t>(biasedExponent | (negative ? 0x8000 : 0));
  Repr value = 0;
  std::memcpy(&value, &significand, 8);
  std::memcpy(reinterpret_cast<unsigned char*>(&value) + 8, &signExponent, 2);
  return value;
}
inline void ToParts(Repr value, bool& negative, std::uint16_t& biasedExponent,
                    std::uint64_t& significand) {
  std::uint16_t signExponent;
  std::memcpy(&significand, &value, 8);
  std::memcpy(&signExponent, reinterpret_cast<const unsigned char*>(&value) + 8, 2);
  negative = (signExponent & 0x8000) != 0;
  biasedExponent = signExponent & 0x7FFF;
}

inline float ToSingle(Repr value) { return static_cast<float>(value); }
inline Repr RoundToSingle(Repr value) { return static_cast<float>(value); }

inline std::int32_t ToInt32InRange(Repr value) {
  // A plain conversion switches the x87 control word twice, which costs more
  // than the rest of a cell's level. Instead: adding 1.5 x 2^63 leaves the
  // value rounded to a whole number (to nearest, at the full 64-bit precision
  // checked at start-up) as the low bits of the significand; then step back
  // toward zero where rounding went away.
  const Repr shifted = value + 0x1.8p63L;
  std::uint64_t significand;
  std::memcpy(&significand, &shifted, sizeof significand);
  auto whole = static_cast<std::int64_t>(significand - 0xC000000000000000u);
  if (value > 0 && whole > value) --whole;
  if (value < 0 && whole < value) ++whole;
  return static_cast<std::int32_t>(whole);
}

inline Repr Add(Repr a, Repr b) { return a + b; }
inline Repr Sub(Repr a, Repr b) { return a - b; }
inline Repr Mul(Repr a, Repr b) { return a * b; }
inline Repr Div(Repr a, Repr b) { return a / b; }
inline Repr Neg(Repr a) { return -a; }
inline Repr Abs(Repr a) { return std::fabs(a); }
inline Repr Sqrt(Repr a) { return std::sqrt(a); }
inline bool Equal(Repr a, Repr b) { return a == b; }
inline bool Less(Repr a, Repr b) { return a < b; }
inline bool LessEqual(Repr a, Repr b) { return a <= b; }

// Whether the x87 runs as every landscape assumes: precision control 64-bit
// significand, rounding to nearest.
inline bool ControlWordAsRequired() {
  std::uint16_t controlWord;
  __asm__ volatile("fnstcw %0" : "=m"(controlWord));
  return (controlWord & 0x0F00) == 0x0300;
}

}  // namespace terrabrick::extended_backend
