#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "TestExtended.h"
#include "terrain/PowerOfHalf.h"

using namespace terrabrick;

// A sample of singles over the whole range, whole and fractional, the
// overflow edge (x / 2 near -16384) and the underflow edges (near 2^-16382
// and the smallest subnormal), against 250-digit powers rounded exactly
// (scripts/arith_oracles.py).
TEST(PowerOfHalf, MatchesTheHighPrecisionOracle) {
  const int checked = ForEachReferenceRow(TERRABRICK_TEST_DATA "/power_of_half.tsv", [](std::istream& fields) {
    std::string bitsText, signExponentText, significandText;
    int halvings;
    fields >> bitsText >> halvings >> signExponentText >> significandText;
    const auto bits = static_cast<std::uint32_t>(std::stoul(bitsText, nullptr, 16));
    float x;
    std::memcpy(&x, &bits, sizeof x);
    const ExtendedParts p = PowerOfHalf(x, halvings).Parts();
    EXPECT_EQ(p.biasedExponent | (p.negative ? 0x8000 : 0), std::stoul(signExponentText, nullptr, 16))
        << bitsText << " / 2^" << halvings;
    EXPECT_EQ(p.significand, std::stoull(significandText, nullptr, 16)) << bitsText << " / 2^" << halvings;
  });
  EXPECT_GT(checked, 800);
}

TEST(PowerOfHalf, WholeExponentsAndTheEnds) {
  EXPECT_EQ(PowerOfHalf(0.0f, 1), 1);
  EXPECT_EQ(PowerOfHalf(-0.0f, 0), 1);
  EXPECT_EQ(PowerOfHalf(-16383.0f, 0), Extended::Exact(1, 16383));
  EXPECT_TRUE(IsInf(PowerOfHalf(-16384.0f, 0)));
  EXPECT_TRUE(IsInf(PowerOfHalf(-1e30f, 1)));
  // 2^-16445 is the smallest subnormal; 2^-16446 ties to even, which is 0.
  EXPECT_EQ(PowerOfHalf(16445.0f, 0).Parts().significand, 1u);
  EXPECT_EQ(PowerOfHalf(16446.0f, 0), 0);
  EXPECT_EQ(PowerOfHalf(1e30f, 0), 0);
  EXPECT_EQ(PowerOfHalf(1.0f / 0.0f, 0), 0);
  EXPECT_TRUE(IsInf(PowerOfHalf(-1.0f / 0.0f, 0)));
}
