/*
 * Tests the parsing of command line flags, the macro that turns a struct into JSON and back, and
 * the text forms of type names and booleans. A flag parse gives back options when a run should
 * start; otherwise they are empty, and the exit code and message tell a refusal from a request for
 * help. The JSON part writes a record, reads a partial one over its defaults and fails on bad
 * input. The tests share no state and can run in any order.
 */
#include "engine/harness_options.h"
#include "engine/json_record.h"
#include "engine/log.h"
#include "engine/type_name.h"

#include <gtest/gtest.h>

// The exit code alone does not tell whether a run starts: help gives 0 with no options, so ok
// states separately whether options are expected.
struct FlagCase {
    std::vector<std::string> args;
    int exitCode;
    bool ok;
};

class HarnessFlagsTest : public ::testing::TestWithParam<FlagCase> { };

TEST_P(HarnessFlagsTest, ParsesOrRefuses)
{
    const FlagCase& c = GetParam();
    Engine::HarnessParse p = Engine::HarnessFlags::Parse(c.args);
    EXPECT_EQ(p.options.has_value(), c.ok);
    EXPECT_EQ(p.exitCode, c.exitCode);
    // A refusal with code 2 must show the usage. The help case has code 0 and is skipped here.
    if (!c.ok && c.exitCode == 2) {
        EXPECT_NE(p.message.find("usage"), std::string::npos);
    }
}

// The caps are tested on both sides: level 1000000 passes and 1000001 does not. For sizes,
// 8192x8192 and 100x100 pass, 8193x960 fails on its width alone and 540x99 on its height alone.
INSTANTIATE_TEST_SUITE_P(Flags, HarnessFlagsTest,
    ::testing::Values(FlagCase{{}, 0, true}, FlagCase{{"--headless", "--frames", "90", "--seed", "1"}, 0, true},
        FlagCase{{"--data-dir", "/tmp/x", "--level", "3", "--lang", "th"}, 0, true},
        FlagCase{{"--screenshot-every", "5", "/tmp/shots"}, 0, true}, FlagCase{{"--bogus"}, 2, false},
        FlagCase{{"--frames"}, 2, false}, FlagCase{{"--frames", "ten"}, 2, false},
        FlagCase{{"--fixed-dt", "0"}, 2, false}, FlagCase{{"--help"}, 0, false},
        // The caps: beyond them a run is an accident (gigabytes of frame buffer, an overflowing
        // level number), refused with the cap in the message.
        FlagCase{{"--level", "1000000"}, 0, true}, FlagCase{{"--level", "1000001"}, 2, false},
        FlagCase{{"--level", "2147483647"}, 2, false}, FlagCase{{"--frames", "1000000000"}, 0, true},
        FlagCase{{"--frames", "1000000001"}, 2, false}, FlagCase{{"--size", "8192x8192"}, 0, true},
        FlagCase{{"--size", "100x100"}, 0, true}, FlagCase{{"--size", "20000x20000"}, 2, false},
        FlagCase{{"--size", "8193x960"}, 2, false}, FlagCase{{"--size", "540x99"}, 2, false}));

TEST(HarnessFlags, ARefusalNamesTheCap)
{
    // The refused value does not contain the cap as a substring, 1000001 against 1000000, so a
    // message that merely repeats the argument would not pass. The same holds for the two lines
    // below.
    EXPECT_NE(Engine::HarnessFlags::Parse({"--level", "1000001"}).message.find("1000000"), std::string::npos);
    EXPECT_NE(Engine::HarnessFlags::Parse({"--frames", "1000000001"}).message.find("1000000000"), std::string::npos);
    EXPECT_NE(Engine::HarnessFlags::Parse({"--size", "20000x20000"}).message.find("8192"), std::string::npos);
}

TEST(HarnessFlags, VersionAndHelpStopBeforeARunAndHelpListsTheExitCodes)
{
    // A valid flag comes first, to show that asking for the version still leaves the options
    // empty.
    Engine::HarnessParse version = Engine::HarnessFlags::Parse({"--headless", "--version"});
    EXPECT_TRUE(version.version);
    EXPECT_FALSE(version.options);
    EXPECT_EQ(version.exitCode, 0);
    Engine::HarnessParse help = Engine::HarnessFlags::Parse({"--help"});
    EXPECT_FALSE(help.version);
    // The spaces around each digit keep it from matching inside a longer number elsewhere in the
    // help.
    for (const char* line : {"exit codes:", "  0  ", "  1  ", "  2  ", "  3  ", "  4  ", "  5  ", "  6  ", "  7  "})
        EXPECT_NE(help.message.find(line), std::string::npos) << line;
}

TEST(HarnessFlags, ValuesLandInTheirFields)
{
    auto p = Engine::HarnessFlags::Parse({"--headless", "--frames", "90", "--fixed-dt", "0.02", "--seed", "7",
        "--screenshot", "a.png", "--autoplay", "--scene", "gallery", "--size", "600x1200"});
    ASSERT_TRUE(p.options);
    EXPECT_TRUE(p.options->headless);
    EXPECT_EQ(p.options->frames, 90);
    EXPECT_DOUBLE_EQ(p.options->fixedDt, 0.02);
    EXPECT_EQ(p.options->seed, 7u);
    EXPECT_TRUE(p.options->hasSeed);
    EXPECT_EQ(p.options->screenshot, "a.png");
    EXPECT_TRUE(p.options->autoplay);
    EXPECT_EQ(p.options->scene, "gallery");
    EXPECT_EQ(p.options->width, 600);
    EXPECT_EQ(p.options->height, 1200);
}

namespace Sample {
struct Options {
    bool isSoundOn = true;
    int level = 3;
    std::string name = "hero";
};
// A field is written and read if it is listed here, and the order of this list is the order of the
// keys in the JSON.
ENGINE_JSON_RECORD(Options, isSoundOn, level, name)
}  // namespace Sample

TEST(JsonRecord, FieldsInDeclarationOrderWithoutWhitespace)
{
    EXPECT_EQ(Engine::Json::ToString(Sample::Options{}), R"({"isSoundOn":true,"level":3,"name":"hero"})");
}

TEST(JsonRecord, MissingFieldsKeepDefaultsAndBadTextFails)
{
    auto partial = Engine::Json::FromString<Sample::Options>(R"({"level":9})");
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->level, 9);
    EXPECT_TRUE(partial->isSoundOn);
    EXPECT_EQ(partial->name, "hero");
    std::string error;
    EXPECT_FALSE(Engine::Json::FromString<Sample::Options>("{not json", &error));
    EXPECT_FALSE(error.empty());
    // A value of the wrong type fails the whole record, where the field reader would keep the
    // default and go on. This call also shows that the error argument may be left out.
    EXPECT_FALSE(Engine::Json::FromString<Sample::Options>(R"({"level":"high"})"));
}

namespace Core::Services {
// Nested namespaces give the name two separators to turn into dots.
struct SoundService { };
}  // namespace Core::Services

TEST(TypeName, UsesDots)
{
    EXPECT_EQ(Engine::TypeName<Core::Services::SoundService>(), "Core.Services.SoundService");
    EXPECT_STREQ(Engine::BoolText(true), "True");
    EXPECT_STREQ(Engine::BoolText(false), "False");
}
