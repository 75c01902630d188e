/*
 * Checks that turning a double into an integer truncates toward zero, stops at the ends of the
 * target type's range and has a fixed answer for NaN. Each row goes through clampToInt and through
 * Value's integer accessors, so both routes must agree; narrow and unsigned types get direct
 * calls.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/base/NumericCast.h"
#include "engine/base/Value.h"

namespace {

struct CastCase {
    double in;
    int asInt;
    int64_t asInt64;
};
class NumberToInteger : public ::testing::TestWithParam<CastCase> {};

// Real numbers read from files become integers held to the type's range; NaN becomes 0.
TEST_P(NumberToInteger, IsHeldToTheRange) {
    const CastCase c = GetParam();
    EXPECT_EQ(eng::clampToInt<int>(c.in), c.asInt);
    EXPECT_EQ(eng::clampToInt<int64_t>(c.in), c.asInt64);
    EXPECT_EQ(eng::Value(c.in).asInt(), c.asInt);
    EXPECT_EQ(eng::Value(c.in).asInt64(), c.asInt64);
}

constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr int64_t kI64Max = std::numeric_limits<int64_t>::max();
constexpr int64_t kI64Min = std::numeric_limits<int64_t>::min();

// 3e9 overflows int but fits int64_t unchanged, while 9.3e18 is just past the int64_t maximum of
// about 9.22e18 and must clamp in both.
INSTANTIATE_TEST_SUITE_P(
    Values, NumberToInteger,
    ::testing::Values(CastCase{12.9, 12, 12}, CastCase{-12.9, -12, -12}, CastCase{3e9, kIntMax, 3000000000LL},
                      CastCase{-3e9, kIntMin, -3000000000LL}, CastCase{1e300, kIntMax, kI64Max},
                      CastCase{-1e300, kIntMin, kI64Min}, CastCase{9.3e18, kIntMax, kI64Max},
                      CastCase{std::numeric_limits<double>::quiet_NaN(), 0, 0}));

// The optional second argument replaces 0 as the answer for NaN.
TEST(NumberToInteger, SmallTypesAndFallbacks) {
    EXPECT_EQ(eng::clampToInt<uint8_t>(300.0), 255);
    EXPECT_EQ(eng::clampToInt<uint8_t>(-4.0), 0);
    EXPECT_EQ(eng::clampToInt<uint8_t>(std::numeric_limits<double>::quiet_NaN(), 255), 255);
    EXPECT_EQ(eng::clampToInt<uint32_t>(-1e20), 0u);
}

}  // namespace
