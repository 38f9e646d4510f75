/*
 * Checks that random draws keep to their bounds, come close to both ends and repeat for an equal
 * seed, using many draws from fixed seeds.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/Random.h"

using platform::Random;

TEST(Random, WholeNumbersExcludeTheUpperBoundAndReachBothEnds) {
  Random r(7);
  std::set<int> seen;
  for (int i = 0; i < 20000; ++i) {
    const int v = r.range(15, 23);
    ASSERT_GE(v, 15);
    ASSERT_LE(v, 22);
    seen.insert(v);
  }
  // 15 to 22 makes eight values, so eight distinct results mean each one came up.
  EXPECT_EQ(seen.size(), 8u);
  EXPECT_EQ(r.range(5, 5), 5);
}

TEST(Random, FloatsStayWithinBothBounds) {
  Random r(3);
  float lo = 100, hi = -100;
  for (int i = 0; i < 200000; ++i) {
    const float v = r.range(35.0f, 50.0f);
    ASSERT_GE(v, 35.0f);
    ASSERT_LE(v, 50.0f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_LT(lo, 35.01f);
  EXPECT_GT(hi, 49.99f);
}

TEST(Random, SameSeedSameDraws) {
  Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const int x = a.range(0, 1000);
    EXPECT_EQ(x, b.range(0, 1000));
    // One differing draw in the hundred is enough.
    differs |= x != c.range(0, 1000);
  }
  EXPECT_TRUE(differs);
}
