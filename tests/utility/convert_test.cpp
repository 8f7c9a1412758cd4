/*
 * Pins how doubles and 64-bit integers become whole numbers: rounding goes to the nearest value
 * with halves to the even neighbour, and the range check applies to the rounded result. A table
 * drives the rounding cases through one parameterised test. The plain tests then probe both sides
 * of the 32-bit and 64-bit limits, where a result that does not fit must throw
 * std::overflow_error.
 */
#include "utility/convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

using Utility::Convert;

namespace {

struct RoundCase {
    double value;
    double expected;
};

class RoundHalfToEvenTest : public ::testing::TestWithParam<RoundCase> { };

TEST_P(RoundHalfToEvenTest, RoundsToNearestWithHalvesToEven)
{
    EXPECT_EQ(Convert::RoundHalfToEven(GetParam().value), GetParam().expected) << GetParam().value;
}

// 2.5 goes down to 2 while 3.5 goes up to 4, and values a hair off a half must not count as ties.
// 4503599627370495.5 is 2^52 - 0.5, the last half a double can hold.
INSTANTIATE_TEST_SUITE_P(Table, RoundHalfToEvenTest,
    ::testing::Values(RoundCase{0.5, 0}, RoundCase{1.5, 2}, RoundCase{2.5, 2}, RoundCase{3.5, 4}, RoundCase{-0.5, 0},
        RoundCase{-1.5, -2}, RoundCase{-2.5, -2}, RoundCase{2.4999999, 2}, RoundCase{2.5000001, 3},
        RoundCase{-2.5000001, -3}, RoundCase{7.0, 7}, RoundCase{1700000000.5, 1700000000},
        RoundCase{1700000001.5, 1700000002}, RoundCase{4503599627370495.5, 4503599627370496}, RoundCase{1e300, 1e300}));

TEST(ConvertTest, ToInt32RoundsHalfToEvenInsteadOfTruncating)
{
    EXPECT_EQ(Convert::ToInt32(2.5), 2);
    EXPECT_EQ(Convert::ToInt32(3.5), 4);
    EXPECT_EQ(Convert::ToInt32(-3.7), -4);
    EXPECT_EQ(Convert::ToInt32(0.9), 1);
}

TEST(ConvertTest, ToInt32AcceptsTheWholeRangeAfterRounding)
{
    EXPECT_EQ(Convert::ToInt32(2147483647.0), 2147483647);
    EXPECT_EQ(Convert::ToInt32(2147483647.4), 2147483647);
    EXPECT_EQ(Convert::ToInt32(-2147483648.0), -2147483648);
    // Halfway below the minimum rounds to the even minimum itself.
    EXPECT_EQ(Convert::ToInt32(-2147483648.5), -2147483648);
}

TEST(ConvertTest, ToInt32FailsWithOverflowInsteadOfWrapping)
{
    // 2147483647.5 ties to the even 2147483648 and no longer fits. NaN compares false with both
    // limits, so a check for "below minimum or above maximum" alone would let it through.
    for (double value : {2147483647.5, 2147483648.0, -2147483649.0, 1e12, -1e12, std::numeric_limits<double>::infinity(),
             -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_THROW(Convert::ToInt32(value), std::overflow_error) << value;
    }
    EXPECT_THROW(Convert::ToInt32(std::int64_t{2147483648}), std::overflow_error);
    EXPECT_EQ(Convert::ToInt32(std::int64_t{-2147483648}), -2147483648);
}

TEST(ConvertTest, ToInt64CoversTheRangeAndFailsBeyondIt)
{
    EXPECT_EQ(Convert::ToInt64(1700000000500.0), 1700000000500);
    // -2^63 is exact as a double, while 2^63 - 1 is not, so 2^63 is the first double past the
    // maximum.
    EXPECT_EQ(Convert::ToInt64(-9223372036854775808.0), std::numeric_limits<std::int64_t>::min());
    EXPECT_THROW(Convert::ToInt64(9223372036854775808.0), std::overflow_error);
    EXPECT_THROW(Convert::ToInt64(std::numeric_limits<double>::quiet_NaN()), std::overflow_error);
}

}  // namespace
