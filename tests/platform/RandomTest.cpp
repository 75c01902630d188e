/*
 * Checks the static random generator against its published sequence, its repeatability and the
 * ends of its ranges. The generator is one shared state, so each test calls seed first; without
 * that its draws would depend on which tests ran before. The integer range includes both ends,
 * while the real ranges leave out the upper one.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "engine/platform/Random.h"

using eng::Random;

namespace {

TEST(RandomTest, IsTheStandard32BitMersenneTwister) {
    Random::seed(5489u);
    EXPECT_EQ(Random::engine()(), 3499211612u);  // the generator's published first output
}

TEST(RandomTest, TheSameSeedReplaysTheSameDraws) {
    auto draws = [] {
        std::vector<double> out;
        for (int i = 0; i < 50; ++i) {
            out.push_back(Random::random_int(1, 5));
            out.push_back(Random::random_real(1.5f, 2.0f));
            out.push_back(Random::random_0_1());
            out.push_back(Random::rand_0_1());
        }
        return out;
    };
    Random::seed(2024);
    auto first = draws();
    Random::seed(2024);
    EXPECT_EQ(draws(), first);
    Random::seed(2025);
    EXPECT_NE(draws(), first);
}

struct IntRange {
    int a, b;
};

class RandomInt : public ::testing::TestWithParam<IntRange> {};

TEST_P(RandomInt, StaysInsideAndReachesBothEnds) {
    auto [a, b] = GetParam();
    Random::seed(7);
    std::set<int> seen;
    for (int i = 0; i < 4000; ++i) {
        int v = Random::random_int(a, b);
        ASSERT_GE(v, a);
        ASSERT_LE(v, b);
        seen.insert(v);
    }
    // The width is taken in long long because INT_MAX - INT_MIN overflows an int. A range this
    // narrow must show each of its values within 4000 draws: -3 to 3 gives 7.
    if (static_cast<long long>(b) - a < 100) {
        EXPECT_EQ(seen.size(), static_cast<size_t>(b - a + 1));
    }
}

INSTANTIATE_TEST_SUITE_P(Random, RandomInt,
                         ::testing::Values(IntRange{1, 5}, IntRange{0, 1}, IntRange{130, 320},
                                           IntRange{-3, 3}, IntRange{9, 9}, IntRange{INT_MIN, INT_MAX}));

TEST(RandomTest, RealsNeverReachTheUpperEnd) {
    Random::seed(11);
    float lowest = 1.f;
    for (int i = 0; i < 20000; ++i) {
        float v = Random::random_real(0.1f, 0.5f);
        ASSERT_GE(v, 0.1f);
        ASSERT_LT(v, 0.5f);
        float u = Random::rand_0_1();
        ASSERT_GE(u, 0.f);
        ASSERT_LT(u, 1.f);
        lowest = std::min(lowest, u);
        double d = Random::random_real(-1.0, 1.0);
        ASSERT_GE(d, -1.0);
        ASSERT_LT(d, 1.0);
    }
    EXPECT_LT(lowest, 0.001f);
    // A range too narrow for a float still answers its lower end.
    float base = 1.0f, next = std::nextafter(base, 2.f);
    // next is the float right after base, so nothing lies between them and base is the sole legal
    // answer.
    for (int i = 0; i < 100; ++i) ASSERT_EQ(Random::random_real(base, next), base);
}

TEST(RandomTest, CoinFlipsGiveBothSidesEvenly) {
    Random::seed(3);
    int ones = 0;
    for (int i = 0; i < 10000; ++i) {
        int v = Random::random_0_1();
        ASSERT_TRUE(v == 0 || v == 1);
        ones += v;
    }
    // The count has a standard deviation of 50 (the square root of 10000 / 4), so 300 allows six
    // of them.
    EXPECT_NEAR(ones, 5000, 300);
}

}  // namespace
