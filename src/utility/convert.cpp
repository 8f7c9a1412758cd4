#include "utility/convert.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace Utility {

namespace {
const char* const INT32_OVERFLOW = "Value was either too large or too small for an Int32.";
const char* const INT64_OVERFLOW = "Value was either too large or too small for an Int64.";
}  // namespace

double Convert::RoundHalfToEven(double value)
{
    if (!std::isfinite(value)) return value;
    double floor = std::floor(value);
    double fraction = value - floor;  // exact for every finite double
    if (fraction > 0.5) return floor + 1.0;
    if (fraction < 0.5) return floor;
    return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
}

std::int32_t Convert::ToInt32(double value)
{
    double rounded = RoundHalfToEven(value);
    // Written so that NaN fails both comparisons and lands in the throw.
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) throw std::overflow_error(INT32_OVERFLOW);
    return static_cast<std::int32_t>(rounded);
}

std::int64_t Convert::ToInt64(double value)
{
    double rounded = RoundHalfToEven(value);
    // 2^63 itself is out of range; every double below it converts exactly.
    if (!(rounded >= -9223372036854775808.0 && rounded < 9223372036854775808.0))
        throw std::overflow_error(INT64_OVERFLOW);
    return static_cast<std::int64_t>(rounded);
}

std::int32_t Convert::ToInt32(std::int64_t value)
{
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
        throw std::overflow_error(INT32_OVERFLOW);
    return static_cast<std::int32_t>(value);
}

}  // namespace Utility
