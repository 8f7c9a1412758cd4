#include "run_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

TEST(HeadlessRun, EndsWithTheSummaryLine)
{
    auto dir = FreshDataDir("summary");
    GameRun run = RunGame("--headless --frames 90 --seed 1 --data-dir '" + dir.string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.stdoutText;
    ASSERT_TRUE(run.summary.is_object()) << run.stdoutText;
    EXPECT_EQ(run.summary["frames"], 90);
    for (const char* key : {"frames", "scene", "outcome", "level", "stars", "hash"})
        EXPECT_TRUE(run.summary.contains(key)) << key;
    std::filesystem::remove_all(dir);
}

TEST(HeadlessRun, SameSeedAndFreshDataGiveTheSameHash)
{
    auto a = FreshDataDir("hash_a");
    auto b = FreshDataDir("hash_b");
    GameRun first = RunGame("--headless --frames 90 --seed 1 --data-dir '" + a.string() + "'");
    GameRun second = RunGame("--headless --frames 90 --seed 1 --data-dir '" + b.string() + "'");
    ASSERT_TRUE(first.summary.is_object());
    ASSERT_TRUE(second.summary.is_object());
    EXPECT_EQ(first.summary["hash"], second.summary["hash"]);
    std::filesystem::remove_all(a);
    std::filesystem::remove_all(b);
}

// A whole level played by the bot, from a fresh data folder: the same seed plays the same game
// to the same final state; another seed (other enemy directions and hops) plays another.
TEST(HeadlessRun, AnAutoplayedLevelIsDeterministicForItsSeed)
{
    auto play = [](const std::string& name, int seed) {
        auto dir = FreshDataDir(name);
        GameRun run = RunGame(
            "--headless --autoplay --level 24 --seed " + std::to_string(seed) + " --data-dir '" + dir.string() + "'");
        std::filesystem::remove_all(dir);
        return run;
    };
    GameRun first = play("determinism_a", 1);
    GameRun again = play("determinism_b", 1);
    GameRun other = play("determinism_c", 2);
    for (const GameRun* run : {&first, &again, &other}) ASSERT_TRUE(run->summary.is_object()) << run->stdoutText;
    EXPECT_GT(first.summary["frames"].get<int>(), 300) << "a played level, not a start-up";
    EXPECT_EQ(first.summary["hash"], again.summary["hash"]);
    EXPECT_EQ(first.summary["frames"], again.summary["frames"]);
    EXPECT_EQ(first.summary["stars"], again.summary["stars"]);
    EXPECT_NE(first.summary["hash"], other.summary["hash"]) << "the seed reaches the gameplay";
}

TEST(HeadlessRun, UnknownFlagGivesUsageAndExitCodeTwo)
{
    GameRun run = RunGame("--no-such-flag");
    EXPECT_EQ(run.exitCode, 2);
}

TEST(HeadlessRun, AScreenshotThatCannotBeWrittenFailsTheRunWithCodeSeven)
{
    auto dir = FreshDataDir("bad_screenshot");
    std::ofstream(dir / "not_a_folder") << "x";
    GameRun run = RunGame("--headless --frames 10 --seed 1 --data-dir '" + dir.string() + "' --screenshot '"
        + (dir / "not_a_folder" / "shot.png").string() + "'");
    EXPECT_EQ(run.exitCode, 7);
    GameRun written = RunGame("--headless --frames 10 --seed 1 --data-dir '" + dir.string() + "' --screenshot '"
        + (dir / "shot.png").string() + "'");
    EXPECT_EQ(written.exitCode, 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "shot.png"));
    std::filesystem::remove_all(dir);
}

// The closing line's "height": the hero's best height in the running level or course, in world
// units with two decimals, kept once a level is won, and 0 outside play.
TEST(HeadlessRun, ReportsTheHerosBestHeightWithTwoDecimals)
{
    struct Case {
        const char* flags;
        double atLeast, atMost;
    };
    const Case cases[] = {
        {"--frames 90", 0, 0},                    // the start-up scene: nothing is played
        {"--scene fixture --frames 600", 4, 60},  // the scripted course climbs
        {"--autoplay --level 0", 10, 1000},       // the bot wins the first level: its height stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        auto dir = FreshDataDir("height");
        GameRun run = RunGame(std::string("--headless --seed 1 ") + c.flags + " --data-dir '" + dir.string() + "'");
        ASSERT_TRUE(run.summary.is_object()) << run.stdoutText;
        ASSERT_TRUE(run.summary.contains("height")) << run.stdoutText;
        ASSERT_TRUE(run.summary["height"].is_number());
        const double height = run.summary["height"].get<double>();
        EXPECT_GE(height, c.atLeast);
        EXPECT_LE(height, c.atMost);
        EXPECT_NEAR(height * 100, std::round(height * 100), 1e-6);
        std::filesystem::remove_all(dir);
    }
}
