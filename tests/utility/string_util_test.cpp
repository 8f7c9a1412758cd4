/*
 * Checks the text helpers for byte sizes, random strings and prices. Sizes and prices run from
 * tables whose rows hold the arguments and the exact text expected. Input that can't be shown as
 * asked is cut or replaced with a logged warning, which a log capture confirms, while a negative
 * number of decimal places throws.
 */
#include "utility/string_util.h"

#include "engine/log.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <stdexcept>

using Utility::StringUtil;

namespace {

struct SizeCase {
    std::int64_t value;
    int decimalPlaces;
    // Drops the decimals while the value is still shown in bytes: 0 with one place gives "0 bytes"
    // when true and "0.0 bytes" when false.
    bool integerForBytes;
    const char* text;
};

// GoogleTest finds this through the namespace of SizeCase, so the two must stay together; without
// it a failing row is printed as raw bytes.
void PrintTo(const SizeCase& c, std::ostream* out)
{
    *out << c.value << ", " << c.decimalPlaces << ", " << Engine::BoolText(c.integerForBytes);
}

class BytesToShortStringTest : public ::testing::TestWithParam<SizeCase> { };

TEST_P(BytesToShortStringTest, FormatsWithBinaryUnits)
{
    const SizeCase& c = GetParam();
    EXPECT_EQ(StringUtil::BytesToShortString(c.value, c.decimalPlaces, c.integerForBytes), c.text);
}

// The step to the next unit depends on the rounded figure reaching 1000, not 1024. So 1023 * 1024
// is 1023.0 KB, moves up, and 1023 / 1024 = 0.999 shows as "1.0 MB". With no decimals 999.5 KB
// already rounds to 1000 and moves up too. The row with 20 places needs more precision than a
// 64-bit double has, which would round LLONG_MAX to exactly 8 EB.
INSTANTIATE_TEST_SUITE_P(Table, BytesToShortStringTest,
    ::testing::Values(SizeCase{0, 1, true, "0 bytes"}, SizeCase{0, 1, false, "0.0 bytes"},
        SizeCase{0, 0, false, "0 bytes"}, SizeCase{0, 3, false, "0.000 bytes"}, SizeCase{1, 1, true, "1 bytes"},
        SizeCase{999, 1, true, "999 bytes"}, SizeCase{999, 1, false, "999.0 bytes"},
        // 1000 skips the whole-bytes step and shows as 1000.0 bytes, which moves to KB.
        SizeCase{1000, 1, true, "1.0 KB"}, SizeCase{1023, 1, true, "1.0 KB"}, SizeCase{1024, 1, true, "1.0 KB"},
        SizeCase{1536, 1, true, "1.5 KB"}, SizeCase{1536, 0, true, "2 KB"}, SizeCase{1536, 3, true, "1.500 KB"},
        SizeCase{2560, 0, true, "3 KB"},  // 2.5 rounds away from zero when shown
        SizeCase{1126, 2, true, "1.10 KB"}, SizeCase{1023 * 1024, 1, true, "1.0 MB"},
        SizeCase{1'047'552, 1, true, "1.0 MB"}, SizeCase{1'048'576, 1, true, "1.0 MB"},
        SizeCase{1'022 * 1024, 1, true, "1.0 MB"}, SizeCase{999 * 1024 + 972, 1, true, "999.9 KB"},
        // 999.95 KB and above would show as 1000.0 KB.
        SizeCase{999 * 1024 + 973, 1, true, "1.0 MB"}, SizeCase{999 * 1024 + 512, 0, true, "1 MB"},
        SizeCase{5'368'709'120, 1, true, "5.0 GB"}, SizeCase{1'099'511'627'776, 2, true, "1.00 TB"},
        SizeCase{1'125'899'906'842'624, 1, true, "1.0 PB"}, SizeCase{LLONG_MAX, 1, true, "8.0 EB"},
        SizeCase{LLONG_MAX, 20, true, "7.99999999999999999913 EB"},
        // Negative sizes always use the defaults.
        SizeCase{-2048, 1, true, "-2.0 KB"}, SizeCase{-2048, 3, false, "-2.0 KB"}, SizeCase{-5, 2, false, "-5 bytes"},
        SizeCase{LLONG_MIN, 1, true, "-8.0 EB"}));

TEST(StringUtilTest, NegativeDecimalPlacesAreRejected)
{
    // The try block gives access to the message, which must name the offending argument.
    try {
        StringUtil::BytesToShortString(10, -1);
        FAIL() << "no exception";
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("decimalPlaces"), std::string::npos);
    }
}

TEST(StringUtilTest, HugeDecimalPlacesAreCutWithAWarning)
{
    Engine::LogCapture log;
    std::string text = StringUtil::BytesToShortString(1536, INT_MAX);
    // One 5 and 98 zeros make 99 decimals, the number INT_MAX is cut to.
    EXPECT_EQ(text, "1.5" + std::string(98, '0') + " KB");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "[StringUtil]"));
}

TEST(StringUtilTest, RandomStringsUseTheAlphabetAndTheLength)
{
    for (int length : {0, 1, 7, 64, 1000}) {
        std::string text = StringUtil::GenerateRandomString(length);
        ASSERT_EQ(text.size(), static_cast<std::size_t>(length));
        for (char c : text) EXPECT_NE(StringUtil::RANDOM_ALPHABET.find(c), std::string_view::npos) << c;
    }
    EXPECT_TRUE(StringUtil::GenerateRandomString(-3).empty());
    EXPECT_EQ(StringUtil::RANDOM_ALPHABET.size(), 44u);
}

TEST(StringUtilTest, RandomStringsReachTheWholeAlphabet)
{
    // With even draws each of the 44 characters turns up about 450 times, so a missing one means
    // it can't be reached.
    std::string text = StringUtil::GenerateRandomString(20000);
    std::set<char> seen(text.begin(), text.end());
    EXPECT_EQ(seen.size(), 44u);
}

struct PriceCase {
    double price;
    const char* code;
    const char* text;
};

class CurrencyTest : public ::testing::TestWithParam<PriceCase> { };

TEST_P(CurrencyTest, FormatsThePriceForTheCurrency)
{
    EXPECT_EQ(StringUtil::GetFormattedCurrencyString(GetParam().price, GetParam().code), GetParam().text);
}

// The code is matched with case, so "usd" gets no dollar sign. 2.675 is stored slightly below its
// written value yet must give 2.68, and -0.001 must lose its minus sign once it rounds to zero.
INSTANTIATE_TEST_SUITE_P(Table, CurrencyTest,
    ::testing::Values(PriceCase{4.99, "USD", "$4.99"}, PriceCase{4.99, "CAD", "$4.99 CAD"},
        PriceCase{4.99, "EUR", "4.99 EUR"}, PriceCase{4.99, "usd", "4.99 usd"}, PriceCase{4.99, "", "4.99 "},
        PriceCase{0, "USD", "$0.00"}, PriceCase{5, "USD", "$5.00"}, PriceCase{1234567.891, "USD", "$1,234,567.89"},
        PriceCase{999.995, "USD", "$1,000.00"}, PriceCase{2.675, "USD", "$2.68"}, PriceCase{0.005, "USD", "$0.01"},
        PriceCase{0.004, "USD", "$0.00"}, PriceCase{-4.99, "USD", "$-4.99"}, PriceCase{-0.001, "GBP", "0.00 GBP"},
        PriceCase{1e20, "JPY", "100,000,000,000,000,000,000.00 JPY"}, PriceCase{0.1 + 0.2, "USD", "$0.30"}));

TEST(StringUtilTest, PricesThatCannotBeShownBecomeZeroWithAWarning)
{
    Engine::LogCapture log;
    EXPECT_EQ(StringUtil::GetFormattedCurrencyString(1e300, "USD"), "$0.00");
    EXPECT_EQ(StringUtil::GetFormattedCurrencyString(std::numeric_limits<double>::quiet_NaN(), "USD"), "$0.00");
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 2u);
}

}  // namespace
