#include <gtest/gtest.h>

#include "TestBits.h"
#include "TestExtended.h"
#include "terrain/RandomSource.h"

using namespace terrabrick;

TEST(RandomSource, ConstantsComeOutBitForBit) {
  const GaussConstants c = ComputeGaussConstants();
  EXPECT_EQ(Bits(c.GaussOffset), 0x405DB3D7u);
  EXPECT_EQ(Bits(c.GaussScale), 0x3FDDB3D7u);
  EXPECT_EQ(static_cast<Extended>(c.GaussScale), c.GaussOffset / X("2.0"));
}

TEST(RandomSource, UniformDrawsFromSeedZero) {
  RandomSource random;
  ASSERT_EQ(random.RandomSeed(), 0u);
  const std::uint32_t expected[] = {1u, 134775814u, 3698175007u, 870078620u};
  for (std::uint32_t seed : expected) {
    EXPECT_EQ(random.UniformDraw(), static_cast<Extended>(seed) * Extended::Exact(1, -32));
    EXPECT_EQ(random.RandomSeed(), seed);
  }
}

TEST(RandomSource, NegativeSeedKeepsItsBitPattern) {
  RandomSource random;
  random.SetSeed(-1);
  EXPECT_EQ(random.RandomSeed(), 4294967295u);
  EXPECT_EQ(random.UniformDraw(), X("4160191484.0") * Extended::Exact(1, -32));
}

TEST(RandomSource, FirstGaussianFromSeedZero) {
  RandomSource random;
  EXPECT_EQ(Bits(random.GaussianSource()), 0xBFC8A381u);
  EXPECT_EQ(random.RandomSeed(), 870078620u);
}

TEST(RandomSource, GaussianStaysWithinItsBounds) {
  RandomSource random;
  random.SetSeed(12345);
  const float offset = random.Constants().GaussOffset;
  for (int n = 0; n < 100000; ++n) {
    const float g = random.GaussianSource();
    ASSERT_GE(g, -offset);
    ASSERT_LE(g, offset);
  }
}
