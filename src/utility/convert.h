#pragma once
// Checked conversions from floating-point numbers to integers, and counters that saturate.
//
// Timestamps are measured as doubles and stored as integers. The conversion rounds to the nearest
// integer with halves going to the even neighbour (1.5 -> 2, 2.5 -> 2, -0.5 -> 0), and fails with
// std::overflow_error when the rounded value does not fit, instead of wrapping around.

#include <cstdint>

namespace Utility {

class Convert {
public:
    // Nearest integral value, halves to even. NaN and infinities come back unchanged.
    static double RoundHalfToEven(double value);

    // Rounds half to even; throws std::overflow_error outside the 32-bit range or for NaN.
    static std::int32_t ToInt32(double value);
    // Rounds half to even; throws std::overflow_error outside the 64-bit range or for NaN.
    static std::int64_t ToInt64(double value);
    // Throws std::overflow_error when `value` does not fit 32 bits.
    static std::int32_t ToInt32(std::int64_t value);
    // value + 1, staying at 2^31 - 1 there: a stored counter saturates instead of wrapping.
    static constexpr std::int32_t SaturatingIncrement(std::int32_t value)
    {
        return value < INT32_MAX ? value + 1 : value;
    }
};

}  // namespace Utility
