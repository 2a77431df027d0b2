#pragma once
// The extended number in software: Berkeley SoftFloat's extF80 with the
// 8086-SSE specialisation, which rounds, flags and makes NaNs as the x87
// does. Its defaults are the x87's: round to nearest even, 80-bit rounding
// precision, tininess after rounding; nothing here ever changes them.

#include <bit>
#include <cstdint>
#include <limits>
#include <utility>

// __thread rather than thread_local: the flags need no dynamic initialiser,
// and GCC would otherwise look for one on every access.
#if defined(__GNUC__)
#define THREAD_LOCAL __thread
#elif defined(_MSC_VER)
#define THREAD_LOCAL __declspec(thread)
#else
#define THREAD_LOCAL thread_local
#endif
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

// The fast paths below are small but branchy; left to itself the compiler
// calls them out of line, which costs about as much as their arithmetic
// (other compilers ignore the attribute).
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
// Normal singles and zeros inline (the generator converts one per step);
// subnormals, infinities and NaNs through the library.
[[gnu::always_inline]] inline Repr FromSingle(float value) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  const std::uint32_t exponent = (bits >> 23) & 0xFF;
  if ((bits << 1) == 0) return Exact((bits >> 31) != 0, 0, 0);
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

// Rounds value to the nearest single in place, still as an extended number:
// to nearest even at the 24th significand bit, a carry running on into the
// exponent. Only for the normal single range below 2^127, where a carry stays
// finite; false, value untouched, for the library to decide everything else.
[[gnu::always_inline]] inline bool RoundInSingleRange(Repr& value) {
  const int exponent = (value.signExp & 0x7FFF) - 0x3FFF + 127;
  if (exponent < 1 || exponent > 253) [[unlikely]]
    return false;
  constexpr std::uint64_t kRest = 0xFFFFFFFFFFu, kHalf = std::uint64_t{1} << 39;
  const std::uint64_t rest = value.signif & kRest;
  if (rest != 0) softfloat_exceptionFlags |= softfloat_flag_inexact;
  // Branch-free: the dropped bits are as good as random. Up when above half,
  // or a tie with an odd last kept bit.
  const std::uint64_t kept = value.signif & ~kRest;
  const std::uint64_t rounded = kept + (((rest + (kHalf - 1) + (kept >> 40 & 1)) >> 40) << 40);
  if (rounded == 0) [[unlikely]] {  // carried out of the top
    value.signExp = static_cast<std::uint16_t>(value.signExp + 1);
    value.signif = std::uint64_t{1} << 63;
  } else {
    value.signif = rounded;
  }
  return true;
}
[[gnu::always_inline]] inline float ToSingle(Repr value) {
  if (!RoundInSingleRange(value)) [[unlikely]]
    return std::bit_cast<float>(extF80_to_f32(value).v);
  const auto exponent = static_cast<std::uint32_t>((value.signExp & 0x7FFF) - 0x3FFF + 127);
  return std::bit_cast<float>(static_cast<std::uint32_t>(value.signExp & 0x8000) << 16 |
                              exponent << 23 |
                              static_cast<std::uint32_t>(value.signif >> 40 & 0x7FFFFF));
}
// ToSingle and back, without packing a single.
[[gnu::always_inline]] inline Repr RoundToSingle(Repr value) {
  if (!RoundInSingleRange(value)) [[unlikely]]
    return FromSingle(ToSingle(value));
  return value;
}
inline std::int32_t ToInt32InRange(Repr value) {
  return static_cast<std::int32_t>(extF80_to_i32_r_minMag(value, false));
}

// Fast paths for the common case, where the generator spends its time: its
// numbers are singles and sums of a few singles, so the exact result of an
// addition or a product nearly always fits 64 bits (or 65, rounded once here
// as the x87 rounds). Anything else, and every special operand, goes through
// the library, which also decides the flags there.
[[gnu::always_inline]] inline bool IsNormal(Repr a) {
  const int e = a.signExp & 0x7FFF;
  return e != 0 && e != 0x7FFF && (a.signif >> 63) != 0;
}
[[gnu::always_inline]] inline bool IsZero(Repr a) { return (a.signExp & 0x7FFF) == 0 && a.signif == 0; }

// a + b when no bit of the smaller operand is shifted out; false when the
// library must decide.
[[gnu::always_inline]] inline bool AddExactly(Repr a, Repr b, Repr& result) {
  if (!IsNormal(a) || !IsNormal(b)) {
    // x + 0 is x (every sum starts from zero); two zeros go to the library.
    if (IsZero(b) && IsNormal(a)) result = a;
    else if (IsZero(a) && IsNormal(b)) result = b;
    else return false;
    return true;
  }
  int ea = a.signExp & 0x7FFF, eb = b.signExp & 0x7FFF;
  const bool subtract = ((a.signExp ^ b.signExp) & 0x8000) != 0;
  // a becomes the operand of larger magnitude, and gives the sign.
  if (eb > ea || (eb == ea && b.signif > a.signif)) {
    std::swap(a, b);
    std::swap(ea, eb);
  }
  const int shift = ea - eb;
  if (shift >= 64 || (shift != 0 && (b.signif << (64 - shift)) != 0)) return false;
  const std::uint64_t aligned = b.signif >> shift;
  const auto sign = static_cast<std::uint16_t>(a.signExp & 0x8000);
  if (subtract) {
    const std::uint64_t difference = a.signif - aligned;
    if (difference == 0) {  // x - x is +0 when rounding to nearest
      result = Repr{};
      return true;
    }
    const int normalise = std::countl_zero(difference);
    if (ea - normalise < 1) return false;  // subnormal
    result.signExp = static_cast<std::uint16_t>((ea - normalise) | sign);
    result.signif = difference << normalise;
    return true;
  }
  if (ea >= 0x7FFD) return false;  // the carry below may overflow
  // A carry makes 65 bits: the lowest drops, a tie when it is set, rounded to
  // even. Branch-free, as carries and ties come at random.
  const std::uint64_t sum = a.signif + aligned;
  const std::uint64_t carry = sum < a.signif;
  const std::uint64_t dropped = sum & carry;
  const std::uint64_t halved = (sum >> carry) | carry << 63;
  std::uint64_t significand = halved + (dropped & halved & 1);
  int e = ea + static_cast<int>(carry);
  if (significand == 0) [[unlikely]] {  // rounded up past the top
    significand = std::uint64_t{1} << 63;
    ++e;
  }
  if (dropped != 0) softfloat_exceptionFlags |= softfloat_flag_inexact;
  result.signExp = static_cast<std::uint16_t>(e | sign);
  result.signif = significand;
  return true;
}

// a x b when the significands' nonzero bits total at most 64.
[[gnu::always_inline]] inline bool MulExactly(Repr a, Repr b, Repr& result) {
  if (!IsNormal(a) || !IsNormal(b)) return false;
  const int ta = std::countr_zero(a.signif), tb = std::countr_zero(b.signif);
  if (ta + tb < 64) return false;
  const std::uint64_t product = (a.signif >> ta) * (b.signif >> tb);
  const int normalise = std::countl_zero(product);
  const int e = (a.signExp & 0x7FFF) + (b.signExp & 0x7FFF) - 0x3FFF - 63 + ta + tb - normalise;
  if (e < 1 || e > 0x7FFE) return false;
  result.signExp = static_cast<std::uint16_t>(e | ((a.signExp ^ b.signExp) & 0x8000));
  result.signif = product << normalise;
  return true;
}

[[gnu::always_inline]] inline Repr Add(Repr a, Repr b) {
  Repr r{};
  return AddExactly(a, b, r) ? r : extF80_add(a, b);
}
[[gnu::always_inline]] inline Repr Sub(Repr a, Repr b) {
  Repr r{};
  Repr negB = b;
  negB.signExp ^= 0x8000;
  return AddExactly(a, negB, r) ? r : extF80_sub(a, b);
}
// Scaling a normal number by a power of two into the normal range is exact:
// only the exponent changes. The generator does it on every uniform draw and
// every mean of four; everything else goes through the library.
[[gnu::always_inline]] inline bool IsPowerOfTwo(Repr a) { return IsNormal(a) && a.signif == std::uint64_t{1} << 63; }
[[gnu::always_inline]] inline bool ScaleExactly(Repr a, int scale, std::uint16_t sign, Repr& result) {
  const int e = (a.signExp & 0x7FFF) + scale;
  if (e < 1 || e > 0x7FFE) return false;
  result.signExp = static_cast<std::uint16_t>(e | sign);
  result.signif = a.signif;
  return true;
}
[[gnu::always_inline]] inline Repr Mul(Repr a, Repr b) {
  Repr r{};
  const auto sign = static_cast<std::uint16_t>((a.signExp ^ b.signExp) & 0x8000);
  if (IsPowerOfTwo(b) && IsNormal(a) && ScaleExactly(a, (b.signExp & 0x7FFF) - 0x3FFF, sign, r)) return r;
  return MulExactly(a, b, r) ? r : extF80_mul(a, b);
}
[[gnu::always_inline]] inline Repr Div(Repr a, Repr b) {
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
[[gnu::always_inline]] inline bool IsNaNBits(Repr a) { return (a.signExp & 0x7FFF) == 0x7FFF && (a.signif << 1) != 0; }
[[gnu::always_inline]] inline bool BothZero(Repr a, Repr b) {
  return ((a.signExp | b.signExp) & 0x7FFF) == 0 && (a.signif | b.signif) == 0;
}
// Magnitude order of the fields, sign ignored.
[[gnu::always_inline]] inline bool MagnitudeLess(Repr a, Repr b) {
  const int ea = a.signExp & 0x7FFF, eb = b.signExp & 0x7FFF;
  return ea < eb || (ea == eb && a.signif < b.signif);
}
[[gnu::always_inline]] inline bool Equal(Repr a, Repr b) {
  if (IsNaNBits(a) || IsNaNBits(b)) return false;
  return (a.signExp == b.signExp && a.signif == b.signif) || BothZero(a, b);
}
[[gnu::always_inline]] inline bool Less(Repr a, Repr b) {
  if (IsNaNBits(a) || IsNaNBits(b) || BothZero(a, b)) return false;
  const bool na = (a.signExp & 0x8000) != 0, nb = (b.signExp & 0x8000) != 0;
  if (na != nb) return na;
  return na ? MagnitudeLess(b, a) : MagnitudeLess(a, b);
}
[[gnu::always_inline]] inline bool LessEqual(Repr a, Repr b) { return Less(a, b) || Equal(a, b); }

inline bool ControlWordAsRequired() { return true; }

}  // namespace terrabrick::extended_backend
