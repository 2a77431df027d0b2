#pragma once
// The extended number every landscape is computed in: the x87 80-bit format
// (64-bit significand, 15-bit exponent), rounded to nearest even. Two
// implementations sit behind the one type: the compiler's long double where it
// is that format (x86), and Berkeley SoftFloat's extF80 everywhere else or
// when TERRABRICK_SOFTFLOAT is set. Both give the same bits for every step.
//
// Only exact conversions are offered: from single, from 32-bit integers and
// from an integer times a power of two. A double or long double does not
// convert, so no step can slip into another precision unnoticed.

#include <cstdint>

#if TERRABRICK_SOFTFLOAT
#include "terrain/ExtendedSoft.h"
#else
#include "terrain/ExtendedNative.h"
#endif

namespace terrabrick {

// Which implementation this build uses, for benchmarks and reports.
inline constexpr const char* kExtendedImplementation = extended_backend::kName;

// The fields of the 80-bit format: sign, biased exponent (0x3FFF for 1.0) and
// the significand with its explicit integer bit.
struct ExtendedParts {
  bool negative;
  std::uint16_t biasedExponent;
  std::uint64_t significand;
};

class Extended {
 public:
  using Repr = extended_backend::Repr;

  constexpr Extended() : repr_(extended_backend::Exact(false, 0, 0)) {}
  Extended(float value) : repr_(extended_backend::FromSingle(value)) {}
  constexpr Extended(std::int32_t value) : repr_(extended_backend::FromInt32(value)) {}
  constexpr Extended(std::uint32_t value) : repr_(extended_backend::Exact(false, value, 0)) {}

  // integer x 2^power2, exactly (any 64-bit integer fits the significand).
  static constexpr Extended Exact(std::int64_t integer, int power2 = 0) {
    const bool negative = integer < 0;
    const std::uint64_t magnitude =
        negative ? 0u - static_cast<std::uint64_t>(integer) : static_cast<std::uint64_t>(integer);
    return Extended(extended_backend::Exact(negative, magnitude, power2), ReprTag{});
  }
  // significand x 2^power2, for constants written as their 64 bits.
  static constexpr Extended FromSignificand(std::uint64_t significand, int power2) {
    return Extended(extended_backend::Exact(false, significand, power2), ReprTag{});
  }
  static Extended FromParts(ExtendedParts parts) {
    return Extended(extended_backend::FromParts(parts.negative, parts.biasedExponent,
                                                parts.significand),
                    ReprTag{});
  }
  ExtendedParts Parts() const {
    ExtendedParts p{};
    extended_backend::ToParts(repr_, p.negative, p.biasedExponent, p.significand);
    return p;
  }

  // Rounded to nearest even; beyond the single range the result is infinite.
  float ToSingle() const { return extended_backend::ToSingle(repr_); }
  // The same rounding, the result kept in this type: Extended(ToSingle()).
  Extended RoundedToSingle() const { return Wrap(extended_backend::RoundToSingle(repr_)); }
  // Toward zero; only for values strictly inside the int32 range.
  std::int32_t ToInt32InRange() const { return extended_backend::ToInt32InRange(repr_); }

  // Always inline: in software each is a fast path too large for the
  // compiler to inline on its own, and a call per step costs as much.
  [[gnu::always_inline]] friend Extended operator+(Extended a, Extended b) { return Wrap(extended_backend::Add(a.repr_, b.repr_)); }
  [[gnu::always_inline]] friend Extended operator-(Extended a, Extended b) { return Wrap(extended_backend::Sub(a.repr_, b.repr_)); }
  [[gnu::always_inline]] friend Extended operator*(Extended a, Extended b) { return Wrap(extended_backend::Mul(a.repr_, b.repr_)); }
  [[gnu::always_inline]] friend Extended operator/(Extended a, Extended b) { return Wrap(extended_backend::Div(a.repr_, b.repr_)); }
  friend Extended operator-(Extended a) { return Wrap(extended_backend::Neg(a.repr_)); }
  Extended& operator+=(Extended b) { return *this = *this + b; }
  Extended& operator-=(Extended b) { return *this = *this - b; }
  Extended& operator*=(Extended b) { return *this = *this * b; }
  Extended& operator/=(Extended b) { return *this = *this / b; }

  // IEEE comparisons: a NaN is unordered, so every one but != is false.
  friend bool operator==(Extended a, Extended b) { return extended_backend::Equal(a.repr_, b.repr_); }
  friend bool operator!=(Extended a, Extended b) { return !(a == b); }
  friend bool operator<(Extended a, Extended b) { return extended_backend::Less(a.repr_, b.repr_); }
  friend bool operator<=(Extended a, Extended b) { return extended_backend::LessEqual(a.repr_, b.repr_); }
  friend bool operator>(Extended a, Extended b) { return b < a; }
  friend bool operator>=(Extended a, Extended b) { return b <= a; }

  friend Extended Sqrt(Extended a) { return Wrap(extended_backend::Sqrt(a.repr_)); }
  friend Extended Abs(Extended a) { return Wrap(extended_backend::Abs(a.repr_)); }
  friend bool IsNaN(Extended a) { return a != a; }
  friend bool IsInf(Extended a) {
    const ExtendedParts p = a.Parts();
    return p.biasedExponent == 0x7FFF && (p.significand << 1) == 0;
  }

 private:
  struct ReprTag {};
  constexpr Extended(Repr repr, ReprTag) : repr_(repr) {}
  static Extended Wrap(Repr repr) { return Extended(repr, ReprTag{}); }

  Repr repr_;
};

}  // namespace terrabrick
