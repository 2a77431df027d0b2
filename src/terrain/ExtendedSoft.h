#pragma once
// The extended number in software: Berkeley SoftFloat's extF80 with the
// 8086-SSE specialisation, which rounds, flags and makes NaNs as the x87
// does. Its defaults are the x87's: round to nearest even, 80-bit rounding
// precision, tininess after rounding; nothing here ever changes them.

#include <bit>
#include <cstdint>
#include <limits>

#define THREAD_LOCAL thread_local
extern "C" {
#include "softfloat.h"
}

static_assert(std::numeric_limits<float>::is_iec559, "single must be IEEE binary32");
// The library target defines LITTLEENDIAN for every includer; the field order
// of extFloat80_t follows it, and it must match the machine.
#ifdef LITTLEENDIAN
static_assert(std::endian::native == std::endian::little, "LITTLEENDIAN set on a big-endian machine");
#else
static_assert(std::endian::native == std::endian::big, "LITTLEENDIAN missing on a little-endian machine");
#endif

namespace terrabrick::extended_backend {

using Repr = extFloat80_t;

constexpr Repr Exact(std::int64_t integer, int power2) {
  Repr r{};
  r.signExp = 0;
  r.signif = 0;
  if (integer == 0) return r;
  const bool negative = integer < 0;
  const std::uint64_t magnitude =
      negative ? 0u - static_cast<std::uint64_t>(integer) : static_cast<std::uint64_t>(integer);
  const int shift = std::countl_zero(magnitude);
  r.signif = magnitude << shift;
  r.signExp = static_cast<std::uint16_t>((0x3FFF + 63 - shift + power2) | (negative ? 0x8000 : 0));
  return r;
}
constexpr Repr FromInt32(std::int32_t value) { return Exact(value, 0); }
inline Repr FromSingle(float value) { return f32_to_extF80(float32_t{std::bit_cast<std::uint32_t>(value)}); }

inline Repr FromParts(bool negative, std::uint16_t biasedExponent, std::uint64_t significand) {
  Repr r{};
  r.signExp = static_cast<std::uint16_t>(biasedExponent | (negative ? 0x8000 : 0));
  r.signif = significand;
  return r;
}
inline void ToParts(Repr value, bool& negative, std::uint16_t& biasedExponent,
                    std::uint64_t& significand) {
  negative = (value.signExp & 0x8000) != 0;
  biasedExponent = value.signExp & 0x7FFF;
  significand = value.signif;
}

inline float ToSingle(Repr value) { return std::bit_cast<float>(extF80_to_f32(value).v); }
inline std::int32_t ToInt32InRange(Repr value) {
  return static_cast<std::int32_t>(extF80_to_i32_r_minMag(value, false));
}

inline Repr Add(Repr a, Repr b) { return extF80_add(a, b); }
inline Repr Sub(Repr a, Repr b) { return extF80_sub(a, b); }
inline Repr Mul(Repr a, Repr b) { return extF80_mul(a, b); }
inline Repr Div(Repr a, Repr b) { return extF80_div(a, b); }
inline Repr Neg(Repr a) {
  a.signExp ^= 0x8000;
  return a;
}
inline Repr Abs(Repr a) {
  a.signExp &= 0x7FFF;
  return a;
}
inline Repr Sqrt(Repr a) { return extF80_sqrt(a); }
inline bool Equal(Repr a, Repr b) { return extF80_eq(a, b); }
inline bool Less(Repr a, Repr b) { return extF80_lt(a, b); }
inline bool LessEqual(Repr a, Repr b) { return extF80_le(a, b); }

inline bool ControlWordAsRequired() { return true; }

}  // namespace terrabrick::extended_backend
