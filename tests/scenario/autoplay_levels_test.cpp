// The bot plays every authored level from a fresh launch (privacy dialog included) through the
// real executable, all levels at once.

#include "run_helpers.h"

#include "game/level_controller.h"

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <string>
#include <vector>

namespace {

// Levels count from 0 here and on the command line, so the authored ones are 0 to 29.
constexpr int LEVELS = 30;

// Reads one JSON object per line. Parsing is told not to throw, and a line that does not parse is
// skipped. A missing file gives an empty list, which callers notice because they expect events.
std::vector<nlohmann::json> AnalyticsEvents(const std::filesystem::path& dataDir)
{
    std::vector<nlohmann::json> events;
    std::ifstream in(dataDir / "analytics" / "appmetrica.jsonl");
    std::string line;
    while (std::getline(in, line)) {
        nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
        if (!event.is_discarded()) events.push_back(std::move(event));
    }
    return events;
}

GameRun PlayLevel(int level, const std::filesystem::path& dataDir)
{
    return RunGame(
        "--headless --autoplay --level " + std::to_string(level) + " --seed 1 --data-dir '" + dataDir.string() + "'");
}

}  // namespace

TEST(AutoplayLevels, PastTheLastLevelTheLayoutsCycleFromTheFourth)
{
    // The first three layouts are left out of the repeat, so the cycle is 30 - 3 = 27 long: 30
    // gives 3, 31 gives 4, and 58 = 31 + 27 gives 4 again.
    EXPECT_EQ(LevelController::LayoutIndex(30, LEVELS), 3);
    EXPECT_EQ(LevelController::LayoutIndex(31, LEVELS), 4);
    EXPECT_EQ(LevelController::LayoutIndex(58, LEVELS), 4);
}

// Plays `levels` at once, each from a fresh launch, and checks each run ends in the win the game
// reported for that level.
static void ExpectWins(const std::vector<int>& levels)
{
    std::vector<std::filesystem::path> dirs;
    std::vector<std::future<GameRun>> runs;
    for (int level : levels) {
        // Each run needs its own data folder, since a folder in use by one instance is refused to
        // another.
        dirs.push_back(FreshDataDir("autoplay_" + std::to_string(level)));
        // std::async copies its arguments, so the path stays valid for the thread when `dirs`
        // grows and moves its elements. The async policy starts each run at once instead of
        // deferring it to get().
        runs.push_back(std::async(std::launch::async, PlayLevel, level, dirs.back()));
    }
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const int level = levels[i];
        SCOPED_TRACE("level " + std::to_string(level));
        // Blocks until this level's run ends. Results are taken in list order, whichever run
        // finishes first, and dirs[i] and runs[i] belong to the same level.
        GameRun run = runs[i].get();
        EXPECT_EQ(run.exitCode, 0);
        ASSERT_TRUE(run.summary.is_object()) << run.stdoutText.substr(0, 2000);
        EXPECT_EQ(run.summary["outcome"], "win");
        EXPECT_EQ(run.summary["level"], level);
        ASSERT_TRUE(run.summary["stars"].is_number_integer());
        const int stars = run.summary["stars"].get<int>();
        EXPECT_GE(stars, 0);
        EXPECT_LE(stars, 3);

        // The win is the one the game reported for this level.
        int finishes = 0;
        for (const nlohmann::json& event : AnalyticsEvents(dirs[i])) {
            if (event["event"] != "level_finish") continue;
            ++finishes;
            // Analytics number the levels from 1, so level 0 is reported as 1.
            EXPECT_EQ(event["parameters"]["level_number"], level + 1);
            EXPECT_EQ(event["parameters"]["result"], "win");
        }
        // Catches both a win that was never reported and one reported twice.
        EXPECT_EQ(finishes, 1);
        std::filesystem::remove_all(dirs[i]);
    }
}

// Every authored level, each from a fresh launch: a regression guard for the game, the levels
// and the bot together.
TEST(AutoplayLevels, TheBotWinsEveryLevelFromAFreshLaunch)
{
    std::vector<int> all;
    for (int level = 0; level < LEVELS; ++level) all.push_back(level);
    ExpectWins(all);
}

TEST(AutoplayLevels, TheAnalyticsLogHoldsTheLevelAfterTheStartUpSteps)
{
    auto dir = FreshDataDir("autoplay_analytics");
    GameRun run = PlayLevel(0, dir);
    ASSERT_EQ(run.summary["outcome"], "win") << run.stdoutText.substr(0, 2000);

    // Start-up steps are recorded by step name and the two level events by event name. Other
    // events are ignored, so they may come in between without upsetting the expected order.
    std::vector<std::string> order;
    nlohmann::json start, finish;
    for (const nlohmann::json& event : AnalyticsEvents(dir)) {
        std::string name = event["event"];
        if (name == "technical") order.push_back(event["parameters"]["step_name"]);
        if (name == "level_start") {
            order.push_back(name);
            start = event["parameters"];
        }
        if (name == "level_finish") {
            order.push_back(name);
            finish = event["parameters"];
        }
    }
    const std::vector<std::string> expected = {"01_StartGameLoader", "02_GameLoader", "03_EndGameLoader", "04_GDPR",
        "05_Startup", "06_StartGameMainMenu", "07_EndGameMainMenu", "level_start", "level_finish"};
    EXPECT_EQ(order, expected);
    // The start event is compared whole, so an extra field would fail the test. The finish event
    // is checked field by field because its time is not a fixed value.
    EXPECT_EQ(start, (nlohmann::json{{"level_number", 1}, {"level_count", 1}}));
    EXPECT_EQ(finish["level_number"], 1);
    EXPECT_EQ(finish["level_count"], 1);
    EXPECT_EQ(finish["result"], "win");
    EXPECT_EQ(finish["progress"], 100);
    EXPECT_EQ(finish["continue"], 0);
    EXPECT_TRUE(finish["time"].is_number_integer());
    std::filesystem::remove_all(dir);
}
