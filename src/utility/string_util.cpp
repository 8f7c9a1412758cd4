#include "utility/string_util.h"

#include "engine/log.h"

#include <fmt/format.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <random>
#include <stdexcept>

namespace Utility {

namespace {

constexpr int MAX_DECIMAL_PLACES = 99;
// The largest magnitude a price may have (that of a 96-bit decimal).
constexpr double MAX_PRICE = 7.9228162514264337593543950335e28;

// Groups an integer's decimal digits in threes: "1234567" -> "1,234,567".
std::string Grouped(const std::string& digits)
{
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// Adds one unit in the last place of a digit string; returns true when it carried out of the
// first digit (so "99" became "00").
bool Increment(std::string& digits)
{
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return false;
        }
        digits[i] = '0';
    }
    return true;
}

struct Fixed {
    std::string integer;   // no leading zeros, "0" for zero
    std::string fraction;  // exactly the requested number of digits
};

std::string Text(const Fixed& number)
{
    std::string out = Grouped(number.integer);
    if (!number.fraction.empty()) out += '.' + number.fraction;
    return out;
}

// value / 2^shift, written with `places` decimals, the last rounded half away from zero. A
// quotient by a power of two has a finite decimal expansion, so this is exact.
Fixed DividedByPowerOfTwo(std::uint64_t value, int shift, int places)
{
    std::uint64_t mask = (std::uint64_t{1} << shift) - 1;
    std::uint64_t whole = value >> shift;
    std::uint64_t rest = value & mask;
    Fixed out{std::to_string(whole), std::string()};
    for (int i = 0; i < places; ++i) {
        rest *= 10;  // rest < 2^shift <= 2^60, so this cannot overflow
        out.fraction += static_cast<char>('0' + (rest >> shift));
        rest &= mask;
    }
    if (shift > 0 && rest >= (std::uint64_t{1} << (shift - 1))) {
        if (Increment(out.fraction)) out.integer = std::to_string(whole + 1);
    }
    return out;
}

std::string ShortSize(std::uint64_t value, int places, bool integerForBytes)
{
    if (value < 1000 && integerForBytes) return std::to_string(value) + " bytes";
    if (value == 0) return Text(DividedByPowerOfTwo(0, 0, places)) + " bytes";

    int magnitude = (std::bit_width(value) - 1) / 10;  // integer part of log base 1024
    Fixed adjusted = DividedByPowerOfTwo(value, 10 * magnitude, places);
    // A size that would show as 1000 or more is shown in the next unit; the unrounded value is
    // divided again. Values below 2^64 never reach the seventh unit, so this stays in range.
    if (adjusted.integer.size() > 3) {
        ++magnitude;
        adjusted = DividedByPowerOfTwo(value, 10 * magnitude, places);
    }
    return Text(adjusted) + " " + StringUtil::SIZE_SUFFIXES[static_cast<std::size_t>(magnitude)];
}

}  // namespace

std::string StringUtil::BytesToShortString(std::int64_t value, int decimalPlaces, bool integerForBytes)
{
    if (decimalPlaces < 0) throw std::out_of_range("decimalPlaces: must not be negative");
    if (decimalPlaces > MAX_DECIMAL_PLACES) {
        Engine::Log::Warning(
            "[StringUtil] {0} decimal places asked for a size; using {1}", decimalPlaces, MAX_DECIMAL_PLACES);
        decimalPlaces = MAX_DECIMAL_PLACES;
    }
    if (value < 0) {
        // Through unsigned arithmetic, so that the most negative value has a magnitude too.
        std::uint64_t magnitude = std::uint64_t{0} - static_cast<std::uint64_t>(value);
        return "-" + ShortSize(magnitude, 1, true);
    }
    return ShortSize(static_cast<std::uint64_t>(value), decimalPlaces, integerForBytes);
}

std::string StringUtil::GenerateRandomString(int length)
{
    if (length <= 0) return {};
    auto seed = static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    std::mt19937_64 random(seed);
    std::uniform_int_distribution<std::size_t> pick(0, RANDOM_ALPHABET.size() - 1);
    std::string out(static_cast<std::size_t>(length), ' ');
    for (char& c : out) c = RANDOM_ALPHABET[pick(random)];
    return out;
}

std::string StringUtil::GetFormattedCurrencyString(double price, std::string_view isoCurrencyCode)
{
    if (!std::isfinite(price) || std::fabs(price) > MAX_PRICE) {
        Engine::Log::Warning("[StringUtil] Price {0} cannot be shown; showing 0", price);
        price = 0;
    }
    // Fifteen significant digits, "d.dddddddddddddde+XX", then exact decimal rounding to cents.
    std::string scientific = fmt::format("{:.14e}", std::fabs(price));
    std::size_t e = scientific.find('e');
    std::string digits = scientific.substr(0, 1) + scientific.substr(2, e - 2);
    int exponent = std::stoi(scientific.substr(e + 1));
    int integerDigits = exponent + 1;
    // Lay the digits out as an integer part and at least three decimals.
    if (integerDigits <= 0) {
        digits.insert(0, static_cast<std::size_t>(1 - integerDigits), '0');
        integerDigits = 1;
    }
    std::size_t wanted = static_cast<std::size_t>(integerDigits) + 3;
    if (digits.size() < wanted) digits.append(wanted - digits.size(), '0');

    Fixed number{digits.substr(0, static_cast<std::size_t>(integerDigits)),
        digits.substr(static_cast<std::size_t>(integerDigits), 2)};
    if (digits[static_cast<std::size_t>(integerDigits) + 2] >= '5' && Increment(number.fraction)) {
        if (Increment(number.integer)) number.integer.insert(0, "1");
    }
    std::size_t firstNonZero = number.integer.find_first_not_of('0');
    number.integer = firstNonZero == std::string::npos ? "0" : number.integer.substr(firstNonZero);

    bool isZero = number.integer == "0" && number.fraction == "00";
    std::string text = (price < 0 && !isZero ? "-" : "") + Text(number);
    if (isoCurrencyCode == "USD") return "$" + text;
    if (isoCurrencyCode == "CAD") return "$" + text + " CAD";
    return text + " " + std::string(isoCurrencyCode);
}

}  // namespace Utility
