// SoftFloat's extF80 against this machine's x87 (x86 only): every operation
// the landscapes use, on edge operands and random ones, must give the same
// bits and raise the same five exception flags.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "terrain/ExtendedSoft.h"

namespace soft = terrabrick::extended_backend;

namespace {

// The x87 status word's exception bits, mapped onto SoftFloat's flags.
std::uint8_t X87Flags(std::uint16_t status) {
  std::uint8_t flags = 0;
  if (status & 0x01) flags |= softfloat_flag_invalid;
  if (status & 0x04) flags |= softfloat_flag_infinite;
  if (status & 0x08) flags |= softfloat_flag_overflow;
  if (status & 0x10) flags |= softfloat_flag_underflow;
  if (status & 0x20) flags |= softfloat_flag_inexact;
  return flags;
}

void ClearX87() { __asm__ volatile("fnclex" ::: "memory"); }
std::uint16_t X87Status() {
  std::uint16_t status;
  __asm__ volatile("fnstsw %0" : "=m"(status)::"memory");
  return status;
}

long double ToNative(soft::Repr a) {
  long double x = 0;
  std::memcpy(&x, &a.signif, 8);
  std::memcpy(reinterpret_cast<char*>(&x) + 8, &a.signExp, 2);
  return x;
}

soft::Repr FromNative(long double x) {
  soft::Repr a{};
  std::memcpy(&a.signif, &x, 8);
  std::memcpy(&a.signExp, reinterpret_cast<const char*>(&x) + 8, 2);
  return a;
}

struct Result {
  std::uint16_t signExp;
  std::uint64_t signif;
  std::uint8_t flags;
  bool operator==(const Result&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Result& r) {
  return out << std::hex << r.signExp << ":" << r.signif << " flags " << int(r.flags) << std::dec;
}

enum class Op { Add, Sub, Mul, Div, Sqrt, ToSingle, RoundToSingle };

Result Native(Op op, long double a, long double b) {
  volatile long double va = a, vb = b;
  volatile long double r = 0;
  volatile float single = 0;
  ClearX87();
  switch (op) {
    case Op::Add: r = va + vb; break;
    case Op::Sub: r = va - vb; break;
    case Op::Mul: r = va * vb; break;
    case Op::Div: r = va / vb; break;
    case Op::Sqrt: {  // the instruction itself: the library's sqrtl may touch the flags
      long double x = va;
      __asm__ volatile("fsqrt" : "+t"(x));
      r = x;
      break;
    }
    case Op::ToSingle: single = static_cast<float>(va); break;
    case Op::RoundToSingle:
      single = static_cast<float>(va);
      r = float(single);
      break;
  }
  const std::uint16_t status = X87Status();
  if (op == Op::ToSingle) return {0, std::bit_cast<std::uint32_t>(float(single)), X87Flags(status)};
  const soft::Repr bits = FromNative(r);
  return {bits.signExp, bits.signif, X87Flags(status)};
}

Result Soft(Op op, soft::Repr a, soft::Repr b) {
  softfloat_exceptionFlags = 0;
  soft::Repr r{};
  switch (op) {
    case Op::Add: r = soft::Add(a, b); break;
    case Op::Sub: r = soft::Sub(a, b); break;
    case Op::Mul: r = soft::Mul(a, b); break;
    case Op::Div: r = soft::Div(a, b); break;
    case Op::Sqrt: r = soft::Sqrt(a); break;
    case Op::ToSingle: {
      const float f = soft::ToSingle(a);
      return {0, std::bit_cast<std::uint32_t>(f), softfloat_exceptionFlags};
    }
    case Op::RoundToSingle: r = soft::RoundToSingle(a); break;
  }
  return {r.signExp, r.signif, softfloat_exceptionFlags};
}

// A valid 80-bit encoding: the explicit integer bit is set exactly when the
// exponent is not zero (the x87 treats the other patterns as invalid).
soft::Repr Make(std::uint16_t signExp, std::uint64_t signif) {
  if ((signExp & 0x7FFF) != 0) signif |= std::uint64_t{1} << 63;
  else signif &= ~(std::uint64_t{1} << 63);
  soft::Repr r{};
  r.signExp = signExp;
  r.signif = signif;
  return r;
}

std::vector<soft::Repr> EdgeOperands() {
  std::vector<soft::Repr> edges;
  const std::uint16_t exponents[] = {0, 1, 2, 0x3FBE, 0x3FFE, 0x3FFF, 0x4000, 0x403E,
                                     0x407E, 0x407F, 0x3F6A, 0x3F81, 0x7FFD, 0x7FFE, 0x7FFF};
  const std::uint64_t significands[] = {0, 1, 0x7FFFFFFFFFFFFFFFu, 0x4000000000000000u,
                                        0x0000008000000000u, 0x0000007FFFFFFFFFu,
                                        0x0000018000000000u, 0x8000000000000001u};
  for (std::uint16_t e : exponents)
    for (std::uint64_t s : significands)
      for (std::uint16_t sign : {0, 0x8000}) edges.push_back(Make(static_cast<std::uint16_t>(e | sign), s));
  return edges;
}

soft::Repr RandomOperand(std::mt19937_64& random) {
  const std::uint64_t pick = random();
  std::uint16_t exponent;
  switch (pick % 8) {
    case 0: exponent = static_cast<std::uint16_t>(random() % 0x7FFF); break;  // anywhere
    case 1: exponent = static_cast<std::uint16_t>(random() % 70); break;      // subnormal edge
    case 2: exponent = static_cast<std::uint16_t>(0x7FFE - random() % 70); break;
    case 3: exponent = static_cast<std::uint16_t>(0x3F60 + random() % 0x40); break;  // single edges
    default: exponent = static_cast<std::uint16_t>(0x3FFF - 40 + random() % 80); break;
  }
  std::uint64_t signif = random();
  if (pick & 0x100) signif &= ~std::uint64_t{0} << (random() % 64);  // short significands: ties
  return Make(static_cast<std::uint16_t>(exponent | ((pick >> 12) & 1 ? 0x8000 : 0)), signif);
}

// The three comparisons as one mask, x87 and soft.
int NativeOrder(long double a, long double b) { return (a < b) | (a == b) << 1 | (a <= b) << 2; }
int SoftOrder(soft::Repr a, soft::Repr b) {
  return soft::Less(a, b) | soft::Equal(a, b) << 1 | soft::LessEqual(a, b) << 2;
}

void Compare(Op op, soft::Repr a, soft::Repr b, int& failures) {
  if (op == Op::Add && NativeOrder(ToNative(a), ToNative(b)) != SoftOrder(a, b) && ++failures <= 20)
    ADD_FAILURE() << "comparison of " << std::hex << a.signExp << ":" << a.signif << ", "
                  << b.signExp << ":" << b.signif;
  const Result x87 = Native(op, ToNative(a), ToNative(b));
  const Result sf = Soft(op, a, b);
  if (x87 != sf && ++failures <= 20)
    ADD_FAILURE() << "op " << static_cast<int>(op) << " on " << std::hex << a.signExp << ":" << a.signif
                  << ", " << b.signExp << ":" << b.signif << std::dec << "  x87 " << x87 << "  soft " << sf;
}

constexpr Op kBinary[] = {Op::Add, Op::Sub, Op::Mul, Op::Div};
constexpr Op kUnary[] = {Op::Sqrt, Op::ToSingle, Op::RoundToSingle};

}  // namespace

TEST(SoftVsX87, EdgeOperandsGiveTheSameBitsAndFlags) {
  const auto edges = EdgeOperands();
  int failures = 0;
  for (const auto& a : edges) {
    for (Op op : kUnary) Compare(op, a, a, failures);
    for (const auto& b : edges)
      for (Op op : kBinary) Compare(op, a, b, failures);
  }
  EXPECT_EQ(failures, 0);
}

TEST(SoftVsX87, RandomOperandsGiveTheSameBitsAndFlags) {
  std::mt19937_64 random(20261216);
  int failures = 0;
  for (int n = 0; n < 300000; ++n) {
    const soft::Repr a = RandomOperand(random), b = RandomOperand(random);
    for (Op op : kBinary) Compare(op, a, b, failures);
    for (Op op : kUnary) Compare(op, a, a, failures);
  }
  EXPECT_EQ(failures, 0);
}

TEST(SoftVsX87, ConversionsInAreExact) {
  std::mt19937_64 random(7);
  for (int n = 0; n < 100000; ++n) {
    const auto bits = static_cast<std::uint32_t>(random());
    const auto i = static_cast<std::int32_t>(bits);
    EXPECT_EQ(FromNative(static_cast<long double>(i)).signif, soft::FromInt32(i).signif);
    EXPECT_EQ(FromNative(static_cast<long double>(i)).signExp, soft::FromInt32(i).signExp);
    EXPECT_EQ(FromNative(static_cast<long double>(bits)).signif, soft::Exact(false, bits, 0).signif);
    const float f = std::bit_cast<float>(bits);
    if (f != f) continue;  // NaN payloads aside
    EXPECT_EQ(FromNative(f).signif, soft::FromSingle(f).signif);
    EXPECT_EQ(FromNative(f).signExp, soft::FromSingle(f).signExp);
  }
}

TEST(SoftVsX87, TruncationToInt32InRange) {
  std::mt19937_64 random(11);
  for (int n = 0; n < 100000; ++n) {
    const long double x = static_cast<long double>(static_cast<std::int64_t>(random()) >> 32) +
                          static_cast<long double>(random() % 1000000) / 1000000;
    if (!(x > -2147483649.0L && x < 2147483648.0L)) continue;
    EXPECT_EQ(soft::ToInt32InRange(FromNative(x)), static_cast<std::int32_t>(x)) << static_cast<double>(x);
  }
}
