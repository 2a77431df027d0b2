#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <string>

#include "TestExtended.h"
#include "terrain/Arithmetic.h"

using namespace terrabrick;

namespace {
template <typename F>
std::string MessageOf(F f) {
  try {
    f();
  } catch (const Error& e) {
    return e.what();
  }
  return "no error";
}
}  // namespace

TEST(StoreSingle, OverflowFailsAndKeepsTheDestination) {
  float dest = 3.0f;
  EXPECT_EQ(MessageOf([&] { StoreSingle(dest, X("2.0") * FLT_MAX); }), "Floating point overflow");
  EXPECT_EQ(MessageOf([&] { StoreSingle(dest, X("-1e4000")); }), "Floating point overflow");
  EXPECT_EQ(dest, 3.0f);
  // Just above FLT_MAX but rounding down to it is no overflow.
  StoreSingle(dest, static_cast<Extended>(FLT_MAX) * (X("1.0") + Extended::Exact(1, -30)));
  EXPECT_EQ(dest, FLT_MAX);
  // Halfway between FLT_MAX and 2^128 rounds to even, which is infinity;
  // the extended value just below it still rounds down.
  const Extended halfway = Extended::Exact(0x1ffffff, 103);
  for (const Extended sign : {X("1.0"), X("-1.0")}) {
    EXPECT_EQ(MessageOf([&] { StoreSingle(dest, sign * halfway); }), "Floating point overflow");
    const Extended below = Extended::FromParts({false, 0x3FFF + 127, 0xFFFFFF7FFFFFFFFFu});
    EXPECT_EQ(StoreSingle(sign * below), sign * FLT_MAX);
  }
  EXPECT_EQ(MessageOf([&] { StoreSingle(dest, XNaN()); }),
            "Invalid floating point operation");
  // Underflow passes silently, gradually.
  StoreSingle(dest, X("1e-40"));
  EXPECT_GT(dest, 0.0f);
  EXPECT_LT(dest, FLT_MIN);
  StoreSingle(dest, X("1e-60"));
  EXPECT_EQ(dest, 0.0f);
}

TEST(StoreSingle, RoundsExtendedOnceToNearestEven) {
  // 1 + 2^-24 lies halfway between two singles: ties go to even (1.0).
  EXPECT_EQ(StoreSingle(X("1.0") + Extended::Exact(1, -24)), 1.0f);
  EXPECT_EQ(StoreSingle(X("1.0") + Extended::Exact(1, -24) + Extended::Exact(1, -60)), 1.0f + 0x1p-23f);
}

TEST(Divide, ZeroDivisorMessages) {
  EXPECT_EQ(MessageOf([] { Divide(X("0.0"), X("0.0")); }), "Invalid floating point operation");
  EXPECT_EQ(MessageOf([] { Divide(X("-1.5"), X("0.0")); }), "Floating point division by zero");
  EXPECT_EQ(Divide(X("3.0"), X("4.0")), X("0.75"));
}

TEST(Integers, OverflowAndTruncationFailInsteadOfWrapping) {
  constexpr std::int32_t kMax = INT32_MAX, kMin = INT32_MIN;
  EXPECT_EQ(MessageOf([] { CheckedAdd(kMax, 1); }), "Integer overflow");
  EXPECT_EQ(MessageOf([] { CheckedSub(kMin, 1); }), "Integer overflow");
  EXPECT_EQ(MessageOf([] { CheckedMul(kMax, 2); }), "Integer overflow");
  EXPECT_EQ(MessageOf([] { CheckedNeg(kMin); }), "Integer overflow");
  EXPECT_EQ(MessageOf([] { CheckedDiv(kMin, -1); }), "Integer overflow");
  EXPECT_EQ(CheckedDiv(-7, 2), -3);
  EXPECT_EQ(TruncToInt32(X("-2.9")), -2);
  EXPECT_EQ(TruncToInt32(X("2147483647.9")), kMax);
  EXPECT_EQ(MessageOf([] { TruncToInt32(X("2147483648.0")); }), "Integer overflow");
  EXPECT_EQ(MessageOf([] { TruncToInt32(X("1e30")); }), "Integer overflow");
}

TEST(Error, ShownTextEndsWithAFullStop) {
  EXPECT_EQ(Error("Integer overflow").Shown(), "Integer overflow.");
}

TEST(Integers, TruncationTowardZeroAtHalvesAndLimits) {
  const struct {
    Extended value;
    std::int32_t whole;
  } cases[] = {
      {X("0.0"), 0},           {X("-0.0"), 0},          {X("0.5"), 0},           {X("-0.5"), 0},
      {X("0.9999"), 0},        {X("-0.9999"), 0},       {X("1.0"), 1},           {X("-1.0"), -1},
      {X("2.5"), 2},           {X("-2.5"), -2},         {X("3.5"), 3},           {X("-3.5"), -3},
      {X("1e-4000"), 0},       {X("7.0"), 7},           {X("-2147483648.0"), INT32_MIN},
      {X("-2147483648.999"), INT32_MIN},            {X("2147483647.999"), INT32_MAX},
  };
  for (const auto& c : cases) EXPECT_EQ(TruncToInt32(c.value), c.whole) << c.whole;
  EXPECT_EQ(MessageOf([] { TruncToInt32(X("-2147483649.0")); }), "Integer overflow");
  EXPECT_EQ(MessageOf([] { TruncToInt32(XInfinity()); }),
            "Invalid floating point operation");
  EXPECT_EQ(MessageOf([] { TruncToInt32(XNaN()); }),
            "Invalid floating point operation");
}

#if !TERRABRICK_SOFTFLOAT
// The start-up check refuses an x87 set to double precision or to another
// rounding mode, and accepts it as every program starts.
TEST(RequireLandscapeArithmetic, ChecksTheX87ControlWord) {
  EXPECT_NO_THROW(RequireLandscapeArithmetic());
  std::uint16_t saved;
  __asm__ volatile("fnstcw %0" : "=m"(saved));
  for (const std::uint16_t changed : {static_cast<std::uint16_t>((saved & ~0x0300) | 0x0200),
                                      static_cast<std::uint16_t>(saved | 0x0C00)}) {
    __asm__ volatile("fldcw %0" ::"m"(changed));
    EXPECT_THROW(RequireLandscapeArithmetic(), std::runtime_error);
    __asm__ volatile("fldcw %0" ::"m"(saved));
  }
  EXPECT_NO_THROW(RequireLandscapeArithmetic());
}
#endif
