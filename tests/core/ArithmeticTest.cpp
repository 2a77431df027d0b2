#include <gtest/gtest.h>

#include <cmath>

#include <cfloat>
#include <cstdint>
#include <string>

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
  EXPECT_EQ(MessageOf([&] { StoreSingle(dest, 2.0L * FLT_MAX); }), "Floating point overflow");
  EXPECT_EQ(MessageOf([&] { StoreSingle(dest, -1e4000L); }), "Floating point overflow");
  EXPECT_EQ(dest, 3.0f);
  // Just above FLT_MAX but rounding down to it is no overflow.
  StoreSingle(dest, static_cast<long double>(FLT_MAX) * (1.0L + 0x1p-30L));
  EXPECT_EQ(dest, FLT_MAX);
  // Halfway between FLT_MAX and 2^128 rounds to even, which is infinity;
  // the extended value just below it still rounds down.
  const long double halfway = 0x1.ffffffp127L;
  for (const long double sign : {1.0L, -1.0L}) {
    EXPECT_EQ(MessageOf([&] { StoreSingle(dest, sign * halfway); }), "Floating point overflow");
    EXPECT_EQ(StoreSingle(sign * std::nextafter(halfway, 0.0L)), sign * FLT_MAX);
  }
  EXPECT_EQ(MessageOf([&] { StoreSingle(dest, std::nanl("")); }),
            "Invalid floating point operation");
  // Underflow passes silently, gradually.
  StoreSingle(dest, 1e-40L);
  EXPECT_GT(dest, 0.0f);
  EXPECT_LT(dest, FLT_MIN);
  StoreSingle(dest, 1e-60L);
  EXPECT_EQ(dest, 0.0f);
}

TEST(StoreSingle, RoundsExtendedOnceToNearestEven) {
  // 1 + 2^-24 lies halfway between two singles: ties go to even (1.0).
  EXPECT_EQ(StoreSingle(1.0L + 0x1p-24L), 1.0f);
  EXPECT_EQ(StoreSingle(1.0L + 0x1p-24L + 0x1p-60L), 1.0f + 0x1p-23f);
}

TEST(Divide, ZeroDivisorMessages) {
  EXPECT_EQ(MessageOf([] { Divide(0.0L, 0.0L); }), "Invalid floating point operation");
  EXPECT_EQ(MessageOf([] { Divide(-1.5L, 0.0L); }), "Floating point division by zero");
  EXPECT_EQ(Divide(3.0L, 4.0L), 0.75L);
}

TEST(Integers, OverflowAndTruncationFailInsteadOfWrapping) {
  constexpr std::int32_t kMax = INT32_MAX, kMin = INT32_MIN;
  EXPECT_EQ(MessageOf([] { CheckedAdd(kMax, 1); }), "Integer overflow");
  EXPECT_EQ(MessageOf([] { CheckedSub(kMin, 1); }), "Integer overflow");
  EXPECT_EQ(MessageOf([] { CheckedMul(kMax, 2); }), "Integer overflow");
  EXPECT_EQ(MessageOf([] { CheckedNeg(kMin); }), "Integer overflow");
  EXPECT_EQ(MessageOf([] { CheckedDiv(kMin, -1); }), "Integer overflow");
  EXPECT_EQ(CheckedDiv(-7, 2), -3);
  EXPECT_EQ(TruncToInt32(-2.9L), -2);
  EXPECT_EQ(TruncToInt32(2147483647.9L), kMax);
  EXPECT_EQ(MessageOf([] { TruncToInt32(2147483648.0L); }), "Integer overflow");
  EXPECT_EQ(MessageOf([] { TruncToInt32(1e30L); }), "Integer overflow");
}

TEST(Error, ShownTextEndsWithAFullStop) {
  EXPECT_EQ(Error("Integer overflow").Shown(), "Integer overflow.");
}

TEST(Integers, TruncationTowardZeroAtHalvesAndLimits) {
  const struct {
    Extended value;
    std::int32_t whole;
  } cases[] = {
      {0.0L, 0},           {-0.0L, 0},          {0.5L, 0},           {-0.5L, 0},
      {0.9999L, 0},        {-0.9999L, 0},       {1.0L, 1},           {-1.0L, -1},
      {2.5L, 2},           {-2.5L, -2},         {3.5L, 3},           {-3.5L, -3},
      {1e-4000L, 0},       {7.0L, 7},           {-2147483648.0L, INT32_MIN},
      {-2147483648.999L, INT32_MIN},            {2147483647.999L, INT32_MAX},
  };
  for (const auto& c : cases) EXPECT_EQ(TruncToInt32(c.value), c.whole) << static_cast<double>(c.value);
  EXPECT_EQ(MessageOf([] { TruncToInt32(-2147483649.0L); }), "Integer overflow");
  EXPECT_EQ(MessageOf([] { TruncToInt32(std::numeric_limits<Extended>::infinity()); }),
            "Invalid floating point operation");
  EXPECT_EQ(MessageOf([] { TruncToInt32(std::numeric_limits<Extended>::quiet_NaN()); }),
            "Invalid floating point operation");
}
