#pragma once
// Text formatting helpers: byte sizes for people, random tokens and prices.
//
// Numbers are formatted in an English culture: "," groups thousands and "." separates decimals.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Utility {

class StringUtil {
public:
    // 1024-based size units, smallest first.
    static constexpr std::array<const char*, 9> SIZE_SUFFIXES = {"bytes", "KB", "MB", "GB", "TB", "PB", "EB", "ZB", "YB"};
    static constexpr std::string_view RANDOM_ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789@#$%&=_-";

    // "999 bytes", "1.5 KB", "1.0 KB" for 1000 (a size that would show as 1000 or more moves to
    // the next unit), "-2.0 KB". Throws std::out_of_range when `decimalPlaces` is negative;
    // more than 99 places are cut to 99.
    static std::string BytesToShortString(std::int64_t value, int decimalPlaces = 1, bool integerForBytes = true);

    // `length` characters drawn uniformly from RANDOM_ALPHABET by a fresh, time-seeded
    // generator. Not for secrets. Empty for a length of zero or less.
    static std::string GenerateRandomString(int length);

    // The price with group separators and two decimals, then "$4.99" for "USD", "$4.99 CAD" for
    // "CAD" and "4.99 EUR" for any other code (compared byte for byte). The price is read to 15
    // significant digits, so 2.675 shows as 2.68.
    static std::string GetFormattedCurrencyString(double price, std::string_view isoCurrencyCode);
};

}  // namespace Utility
