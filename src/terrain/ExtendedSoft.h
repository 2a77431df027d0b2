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
inline constexpr const char* kName = "SoftFloat extF80";

constexpr Repr Exact(bool negative, std::uint64_t magnitude, int power2) {
  Repr r{};
  r.signExp = negative ? 0x8000 : 0;
  r.signif = 0;
  if (magnitude == 0) return r;
  const int shift = std::countl_zero(magnitude);
  r.signif = magnitude << shift;
  r.signExp = static_cast<std::uint16_t>((0x3FFF + 63 - shift + power2) | (negative ? 0x8000 : 0));
  return r;
}
constexpr Repr FromInt32(std::int32_t value) {
  return Exact(value < 0, value < 0 ? 0u - static_cast<std::uint64_t>(value) : value, 0);
}
// Normal singles inline (the generator converts one per step); zeros,
// subnormals, infinities and NaNs through the library.
inline Repr FromSingle(float value) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  const std::uint32_t exponent = (bits >> 23) & 0xFF;
  if (exponent == 0 || exponent == 0xFF) [[unlikely]]
    return f32_to_extF80(float32_t{bits});
  Repr r{};
  r.signExp = static_cast<std::uint16_t>((exponent - 127 + 0x3FFF) | ((bits >> 16) & 0x8000));
  r.signif = static_cast<std::uint64_t>((bits & 0x7FFFFF) | 0x800000) << 40;
  return r;
}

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

// Results in the normal single range inline, rounded to nearest even on the
// 40 dropped bits (a carry runs on into the exponent, up to infinity);
// everything else through the library.
inline float ToSingle(Repr value) {
  const int exponent = (value.signExp & 0x7FFF) - 0x3FFF + 127;
  if (exponent < 1 || exponent > 254) [[unlikely]]
    return std::bit_cast<float>(extF80_to_f32(value).v);
  const std::uint64_t rest = value.signif & 0xFFFFFFFFFFu;
  std::uint32_t bits = static_cast<std::uint32_t>(exponent) << 23 |
                       static_cast<std::uint32_t>(value.signif >> 40 & 0x7FFFFF);
  constexpr std::uint64_t kHalf = std::uint64_t{1} << 39;
  if (rest != 0) softfloat_exceptionFlags |= softfloat_flag_inexact;
  if (rest > kHalf || (rest == kHalf && (bits & 1) != 0)) ++bits;
  if (bits == 0x7F800000u) softfloat_exceptionFlags |= softfloat_flag_overflow;
  return std::bit_cast<float>(bits | static_cast<std::uint32_t>(value.signExp & 0x8000) << 16);
}
inline std::int32_t ToInt32InRange(Repr value) {
  return static_cast<std::int32_t>(extF80_to_i32_r_minMag(value, false));
}

inline Repr Add(Repr a, Repr b) { return extF80_add(a, b); }
inline Repr Sub(Repr a, Repr b) { return extF80_sub(a, b); }
// Scaling a normal number by a power of two into the normal range is exact:
// only the exponent changes. The generator does it on every uniform draw and
// every mean of four; everything else goes through the library.
inline bool IsNormal(Repr a) {
  const int e = a.signExp & 0x7FFF;
  return e != 0 && e != 0x7FFF && (a.signif >> 63) != 0;
}
inline bool IsPowerOfTwo(Repr a) { return IsNormal(a) && a.signif == std::uint64_t{1} << 63; }
inline bool ScaleExactly(Repr a, int scale, std::uint16_t sign, Repr& result) {
  const int e = (a.signExp & 0x7FFF) + scale;
  if (e < 1 || e > 0x7FFE) return false;
  result.signExp = static_cast<std::uint16_t>(e | sign);
  result.signif = a.signif;
  return true;
}
inline Repr Mul(Repr a, Repr b) {
  Repr r{};
  const auto sign = static_cast<std::uint16_t>((a.signExp ^ b.signExp) & 0x8000);
  if (IsPowerOfTwo(b) && IsNormal(a) && ScaleExactly(a, (b.signExp & 0x7FFF) - 0x3FFF, sign, r)) return r;
  return extF80_mul(a, b);
}
inline Repr Div(Repr a, Repr b) {
  Repr r{};
  const auto sign = static_cast<std::uint16_t>((a.signExp ^ b.signExp) & 0x8000);
  if (IsPowerOfTwo(b) && IsNormal(a) && ScaleExactly(a, 0x3FFF - (b.signExp & 0x7FFF), sign, r)) return r;
  return extF80_div(a, b);
}
inline Repr Neg(Repr a) {
  a.signExp ^= 0x8000;
  return a;
}
inline Repr Abs(Repr a) {
  a.signExp &= 0x7FFF;
  return a;
}
inline Repr Sqrt(Repr a) { return extF80_sqrt(a); }
// Comparisons on the fields, as the library's quiet ones decide them: NaNs
// unordered, +0 equal to -0, otherwise sign and magnitude. Every value here
// is a valid encoding (the library makes no unnormals).
inline bool IsNaNBits(Repr a) { return (a.signExp & 0x7FFF) == 0x7FFF && (a.signif << 1) != 0; }
inline bool BothZero(Repr a, Repr b) {
  return ((a.signExp | b.signExp) & 0x7FFF) == 0 && (a.signif | b.signif) == 0;
}
// Magnitude order of the fields, sign ignored.
inline bool MagnitudeLess(Repr a, Repr b) {
  const int ea = a.signExp & 0x7FFF, eb = b.signExp & 0x7FFF;
  return ea < eb || (ea == eb && a.signif < b.signif);
}
inline bool Equal(Repr a, Repr b) {
  if (IsNaNBits(a) || IsNaNBits(b)) return false;
  return (a.signExp == b.signExp && a.signif == b.signif) || BothZero(a, b);
}
inline bool Less(Repr a, Repr b) {
  if (IsNaNBits(a) || IsNaNBits(b) || BothZero(a, b)) return false;
  const bool na = (a.signExp & 0x8000) != 0, nb = (b.signExp & 0x8000) != 0;
  if (na != nb) return na;
  return na ? MagnitudeLess(b, a) : MagnitudeLess(a, b);
}
inline bool LessEqual(Repr a, Repr b) { return Less(a, b) || Equal(a, b); }

inline bool ControlWordAsRequired() { return true; }

}  // namespace terrabrick::extended_backend
