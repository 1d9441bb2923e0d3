/*
 * Checks the range and evenness of the random numbers, with fixed seeds so that every run draws
 * the same sequence.
 */
#include <gtest/gtest.h>

#include <array>

#include "shared/Random.h"

TEST(Random, KindsAreUniformOverOneToSeven) {
    Random random(12345);
    std::array<int, 7> counts{};
    for (int i = 0; i < 70000; ++i) {
        const int kind = random.Below(7) + 1;
        ASSERT_GE(kind, 1);
        ASSERT_LE(kind, 7);
        ++counts[kind - 1];
    }
    // 70000 draws over seven kinds average 10000 each; 500 is over five standard deviations.
    for (const int count : counts) EXPECT_NEAR(count, 10000, 500);
}

TEST(Random, NextStaysBelowOne) {
    Random random(1);
    for (int i = 0; i < 100000; ++i) {
        const double value = random.Next();
        ASSERT_GE(value, 0.0);
        ASSERT_LT(value, 1.0);
    }
}
