/*
 * Follows a bug report from console entries to the text that is sent. ConsoleStartIndex picks
 * where the newest share begins, ConsoleDump turns that share into JSON, and ReportData joins it
 * with the system information, the description and an optional screenshot. ReportText then writes
 * the report as text, whose length gives the size shown to the user. The functions are called
 * directly on values built in each test, so no fixture or call order between tests is needed.
 */
#include "devtools/bug_report.h"

#include "core/settings/application_settings.h"
#include "utility/string_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<ConsoleEntry> Entries(int count)
{
    std::vector<ConsoleEntry> entries;
    for (int i = 0; i < count; ++i)
        entries.push_back({"Log", "line " + std::to_string(i), "trace " + std::to_string(i)});
    return entries;
}

struct StartCase {
    int count;
    int percent;
    int start;
};

TEST(BugReportConsole, TheStepperValueChoosesTheNewestShare)
{
    // The start is (1 - percent / 100) × count, truncated and then held between 0 and the last
    // index. So 10 entries at 90% start at 1, and at -20% the result 12 is pulled back to 9.
    const StartCase cases[] = {
        {10, 100, 0},  // everything
        {10, 0, 9},    // truncate(1 × 10) = 10, clamped to the newest entry
        {10, 50, 5},   // the newest five
        {10, 10, 9},
        {10, 90, 1},
        {7, 50, 3},  // truncate(3.5)
        {1, 0, 0},
        {0, 50, 0},    // nothing to dump
        {10, 150, 0},  // out-of-range values stay inside the snapshot
        {10, -20, 9},
    };
    for (const StartCase& c : cases)
        EXPECT_EQ(BugReport::ConsoleStartIndex(c.count, c.percent), c.start)
            << c.count << " entries at " << c.percent << "%";
}

TEST(BugReportConsole, TheDumpHoldsTypeMessageAndTheStackTraceOnlyWhenAskedOrForErrors)
{
    // One entry of each type, each with a trace, so that an empty trace in the dump can only come
    // from the filter.
    std::vector<ConsoleEntry> entries = {
        {"Log", "started", "at Start"},
        {"Warning", "slow frame", "at Update"},
        {"Error", "missing picture", "at Load"},
        {"Exception", "bad cast", "at Cast"},
    };
    const nlohmann::ordered_json without = BugReport::ConsoleDump(entries, 100, false);
    ASSERT_EQ(without.size(), 4u);
    // The trace's place is kept with an empty string, so an entry has three elements whether or
    // not its trace is included.
    EXPECT_EQ(without[0], nlohmann::ordered_json({"Log", "started", ""}));
    EXPECT_EQ(without[1], nlohmann::ordered_json({"Warning", "slow frame", ""}));
    EXPECT_EQ(without[2], nlohmann::ordered_json({"Error", "missing picture", "at Load"}));
    EXPECT_EQ(without[3], nlohmann::ordered_json({"Exception", "bad cast", "at Cast"}));

    const nlohmann::ordered_json with = BugReport::ConsoleDump(entries, 100, true);
    EXPECT_EQ(with[0][2], "at Start");
    EXPECT_EQ(with[1][2], "at Update");

    const nlohmann::ordered_json half = BugReport::ConsoleDump(Entries(10), 50, false);
    ASSERT_EQ(half.size(), 5u);
    EXPECT_EQ(half.front()[1], "line 5");
    EXPECT_EQ(half.back()[1], "line 9");
    // Even 0% yields one entry, because the start is clamped to the newest one; only an empty
    // console gives an empty dump.
    EXPECT_EQ(BugReport::ConsoleDump(Entries(10), 0, false).size(), 1u);
    EXPECT_TRUE(BugReport::ConsoleDump({}, 100, false).empty());
}

TEST(BugReportData, TheReportHoldsItsFieldsInOrderAndTheScreenshotOnlyWhenThereIsOne)
{
    Core::Settings::ApplicationSettings settings;
    settings.appVersion = "2.0.1";
    settings.appVersionCode = "201";
    settings.production = false;
    // The caller's "Build" clashes on purpose: the report's own section has to win and stay first,
    // with "Device" following it.
    nlohmann::ordered_json categories = {{"Device", {{"Model", "Test rig"}}}, {"Build", "ignored: ours comes first"}};
    const nlohmann::ordered_json information = BugReport::SystemInformation(settings, categories);
    ASSERT_TRUE(information.is_object());
    EXPECT_EQ(information.begin().key(), "Build");
    // Debug is the opposite of the production setting.
    EXPECT_EQ(information["Build"], nlohmann::ordered_json({{"Version", "2.0.1"}, {"Number", "201"}, {"Debug", true}}));
    EXPECT_EQ(information["Device"]["Model"], "Test rig");
    EXPECT_EQ(information.size(), 2u);

    settings.production = true;
    EXPECT_EQ(BugReport::SystemInformation(settings, {})["Build"]["Debug"], false);

    const nlohmann::ordered_json console = BugReport::ConsoleDump(Entries(2), 100, false);
    const nlohmann::ordered_json plain = BugReport::ReportData("It fell through", console, information, std::nullopt);
    // ordered_json keeps the order of insertion, so the keys can be compared as a sequence.
    std::vector<std::string> keys;
    for (const auto& [key, value] : plain.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"userDescription", "console", "systemInformation"}));
    EXPECT_EQ(plain["userDescription"], "It fell through");
    EXPECT_EQ(plain["console"], console);
    EXPECT_EQ(plain["systemInformation"], information);

    // An empty string counts as no screenshot, just like nullopt, so the key is left out instead
    // of being sent empty.
    EXPECT_FALSE(BugReport::ReportData("", console, information, std::string()).contains("screenshot"));
    const nlohmann::ordered_json shot = BugReport::ReportData("", console, information, std::string("iVBORw0KGgo="));
    EXPECT_EQ(shot["screenshot"], "iVBORw0KGgo=");
    EXPECT_EQ(std::prev(shot.end()).key(), "screenshot");
}

TEST(BugReportData, TheEstimatedSizeIsTheReportTextsLengthInAsciiBytes)
{
    // The description mixes a two-byte character with a four-byte UTF-8 sequence, so both short
    // and long ones pass through the escaping.
    const nlohmann::ordered_json report = BugReport::ReportData(
        "Tröpfchen \xF0\x9F\x90\xA6", nlohmann::ordered_json::array(), nlohmann::ordered_json::object(), std::nullopt);
    const std::string text = BugReport::ReportText(report);
    // The cast matters: where char is signed, a byte above 127 would be negative and pass the
    // comparison unnoticed.
    for (char c : text) EXPECT_LT(static_cast<unsigned char>(c), 128u) << "non-ASCII characters are escaped";
    EXPECT_NE(text.find("\\u00f6"), std::string::npos);
    // Parsing the text gives back an equal report, so the escaping loses nothing.
    EXPECT_EQ(nlohmann::ordered_json::parse(text), report);

    struct SizeCase {
        std::size_t length;
        const char* shown;
    };
    // Units step by 1024: 1536 / 1024 is 1.5 KB, while 999 is still shown in bytes.
    const SizeCase cases[] = {{0, "Estimated size: 0 bytes"}, {999, "Estimated size: 999 bytes"},
        {1536, "Estimated size: 1.5 KB"}, {3 * 1024 * 1024, "Estimated size: 3.0 MB"}};
    for (const SizeCase& c : cases) {
        EXPECT_EQ(BugReport::EstimatedSizeText(std::string(c.length, 'x')), c.shown);
        EXPECT_EQ(BugReport::EstimatedSizeText(std::string(c.length, 'x')),
            "Estimated size: " + Utility::StringUtil::BytesToShortString(static_cast<std::int64_t>(c.length)));
    }
    // Invalid UTF-8 in a description never throws.
    EXPECT_NO_THROW(BugReport::ReportText(BugReport::ReportData("\xFF\xFE", {}, {}, std::nullopt)));
}

TEST(BugReportData, Base64MatchesTheStandardAlphabetAndPadding)
{
    struct Case {
        std::string bytes;
        const char* encoded;
    };
    // The lengths cover each remainder of three: one byte left over ends in "==", two in "=", none
    // without padding. The last case also reaches a character beyond letters and digits.
    const Case cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xFF\xFE\xFD", "//79"}};
    for (const Case& c : cases)
        EXPECT_EQ(BugReport::Base64(std::vector<std::uint8_t>(c.bytes.begin(), c.bytes.end())), c.encoded) << c.bytes;
}

}  // namespace
