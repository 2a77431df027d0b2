#include "terrain/PowerOfHalf.h"

#include <bit>
#include <cstdint>
#include <stdexcept>

namespace terrabrick {

namespace {

// Unsigned 128-bit fixed point with 127 fraction bits: 1.0 is 2^127.
struct U128 {
  std::uint64_t high;
  std::uint64_t low;
};

constexpr U128 kTable[] = {
#include "terrain/PowerTable.inc"
};
constexpr int kTableEntries = sizeof kTable / sizeof kTable[0];

struct Product64 {
  std::uint64_t high;
  std::uint64_t low;
};

Product64 Multiply64(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t aLow = a & 0xFFFFFFFFu, aHigh = a >> 32;
  const std::uint64_t bLow = b & 0xFFFFFFFFu, bHigh = b >> 32;
  const std::uint64_t lowLow = aLow * bLow;
  const std::uint64_t middle1 = aHigh * bLow + (lowLow >> 32);
  const std::uint64_t middle2 = aLow * bHigh + (middle1 & 0xFFFFFFFFu);
  return {aHigh * bHigh + (middle1 >> 32) + (middle2 >> 32), (middle2 << 32) | (lowLow & 0xFFFFFFFFu)};
}

// (a x b) / 2^127, truncated; both factors in [1, 2).
U128 MultiplyFixed(U128 a, U128 b) {
  const Product64 hh = Multiply64(a.high, b.high);
  const Product64 hl = Multiply64(a.high, b.low);
  const Product64 lh = Multiply64(a.low, b.high);
  const Product64 ll = Multiply64(a.low, b.low);
  // Words of the 256-bit product, least significant first.
  std::uint64_t w1 = ll.high;
  std::uint64_t carry = 0;
  w1 += hl.low;
  carry += w1 < hl.low;
  w1 += lh.low;
  carry += w1 < lh.low;
  std::uint64_t w2 = hh.low + carry;
  std::uint64_t w3 = hh.high + (w2 < carry);
  w2 += hl.high;
  w3 += w2 < hl.high;
  w2 += lh.high;
  w3 += w2 < lh.high;
  // Shift the 256-bit product right by 127: take bits 127..254.
  return {(w3 << 1) | (w2 >> 63), (w2 << 1) | (w1 >> 63)};
}

bool Less(U128 a, U128 b) { return a.high < b.high || (a.high == b.high && a.low < b.low); }

U128 AddSmall(U128 a, std::uint64_t b) {
  const std::uint64_t low = a.low + b;
  return {a.high + (low < a.low), low};
}

// The low `bits` bits of a (bits 1..128).
U128 LowBits(U128 a, int bits) {
  if (bits >= 128) return a;
  if (bits >= 64) return {a.high & ((std::uint64_t{1} << (bits - 64)) - 1), a.low};
  return {0, a.low & ((std::uint64_t{1} << bits) - 1)};
}

U128 ShiftRight(U128 a, int bits) {
  if (bits >= 128) return {0, 0};
  if (bits >= 64) return {0, bits == 64 ? a.high : a.high >> (bits - 64)};
  if (bits == 0) return a;
  return {a.high >> bits, (a.low >> bits) | (a.high << (64 - bits))};
}

U128 PowerOfTwo128(int bits) {  // 2^bits for bits 0..127
  return bits >= 64 ? U128{std::uint64_t{1} << (bits - 64), 0} : U128{0, std::uint64_t{1} << bits};
}

constexpr int kBias = 16383;
constexpr int kMinNormal = 1 - kBias;  // -16382

Extended Infinity() { return Extended::FromParts({false, 0x7FFF, std::uint64_t{1} << 63}); }

// Rounds significand / 2^127 x 2^power (significand in [2^127, 2^128), its
// true value up to `error` units above it) to extended, nearest even.
Extended Round(U128 significand, std::int64_t power, std::uint64_t error) {
  if (power > kBias) return Infinity();
  const std::int64_t dropped = 64 + (power < kMinNormal ? kMinNormal - power : 0);
  if (dropped > 128) return Extended{};  // below half the smallest subnormal
  const int drop = static_cast<int>(dropped);
  std::uint64_t kept = ShiftRight(significand, drop).low;
  const U128 rest = LowBits(significand, drop);
  const U128 half = PowerOfTwo128(drop - 1);
  bool up;
  if (error == 0) {
    up = Less(half, rest) || (!Less(rest, half) && (kept & 1) != 0);
  } else if (Less(AddSmall(rest, error), half)) {
    up = false;
  } else if (Less(half, rest)) {
    up = true;
  } else {
    // Never seen: the true value would need to lie within 2^-120 of a tie.
    throw std::logic_error("PowerOfHalf: the rounding is undecided");
  }
  std::int64_t biased = power < kMinNormal ? 0 : power + kBias;
  if (up) {
    ++kept;
    if (kept == 0) {  // carried out of the significand
      kept = std::uint64_t{1} << 63;
      ++biased;
    }
  }
  if (biased == 0 && (kept >> 63) != 0) biased = 1;  // rounded up to the smallest normal
  if (biased >= 0x7FFF) return Infinity();
  return Extended::FromParts({false, static_cast<std::uint16_t>(biased), kept});
}

}  // namespace

Extended PowerOfHalf(float x, int halvings) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(x);
  const bool negative = (bits >> 31) != 0;
  const int exponentField = static_cast<int>((bits >> 23) & 0xFF);
  const std::uint32_t fraction = bits & 0x7FFFFF;
  if (exponentField == 0xFF) {
    if (fraction != 0) return Extended::FromParts({false, 0x7FFF, 0xC000000000000000u});
    return negative ? Infinity() : Extended{};
  }
  if (exponentField == 0 && fraction == 0) return 1;

  // |x| / 2^halvings = m x 2^-k
  const std::uint32_t m = exponentField == 0 ? fraction : fraction | 0x800000;
  const int k = (exponentField == 0 ? 149 : 150 - exponentField) + halvings;
  const U128 one = PowerOfTwo128(127);
  if (k <= 0) {  // a whole exponent; beyond 2^20 surely out of range
    const std::int64_t y = -k > 20 ? (std::int64_t{1} << 20) : static_cast<std::int64_t>(m) << -k;
    return Round(one, negative ? y : -y, 0);
  }
  if (k > kTableEntries) throw std::logic_error("PowerOfHalf: exponent finer than the table");

  // 0.5^y = 2^power x 2^(g / 2^k) with 0 < g < 2^k: for y > 0, power is
  // -floor(y) - 1 and g = 2^k - (m mod 2^k); for y < 0, power is floor(-y)
  // and g = m mod 2^k.
  const std::uint32_t whole = k >= 32 ? 0 : m >> k;
  const std::uint32_t rest = k >= 32 ? m : m & ((std::uint32_t{1} << k) - 1);
  if (rest == 0) return Round(one, negative ? whole : -static_cast<std::int64_t>(whole), 0);
  const std::int64_t power = negative ? whole : -static_cast<std::int64_t>(whole) - 1;
  // Bit j of g for j < k: g = rest, or the complement of rest - 1 in k bits.
  const std::uint32_t pattern = negative ? rest : rest - 1;
  U128 product = one;
  std::uint64_t factors = 0;
  for (int j = 0; j < k; ++j) {
    const bool patternBit = j < 32 && ((pattern >> j) & 1) != 0;
    if (patternBit != negative) continue;  // bit j of g is clear
    product = MultiplyFixed(product, kTable[k - j - 1]);  // 2^(2^-(k-j))
    ++factors;
  }
  // Each factor is at most one unit short and each product loses less than
  // one unit, relative to values in [1, 2): at most 4 units per factor.
  return Round(product, power, 4 * factors + 4);
}

}  // namespace terrabrick
