// The development scenes run through the real executable: they play with the game's sounds
// and dialogs, and the endless course is played by the bot.

#include "run_helpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string ReadLog(const std::filesystem::path& dataDir)
{
    std::ifstream in(dataDir / "skyhop.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(DevelopmentScenes, PlayWithTheGamesSoundsAndDialogs)
{
    // The fixture's scripted course dies once (and is revived: no lose dialog stops it) and falls
    // at the end; the bot on the endless course jumps and stomps.
    struct Case {
        const char* flags;
        const char* reached;  // what its log gets to (nothing asked)
    };
    for (const Case& c : {Case{"--scene fixture --frames 1500", "s fell at ("},
             Case{"--scene endless --autoplay --frames 1500", nullptr}}) {
        const char* flags = c.flags;
        SCOPED_TRACE(flags);
        auto dir = FreshDataDir("development_scene");
        GameRun run = RunGame(std::string("--headless --seed 1 ") + flags + " --data-dir '" + dir.string() + "'");
        EXPECT_EQ(run.exitCode, 0);
        const std::string log = ReadLog(dir);
        EXPECT_EQ(log.find("No sound clip named"), std::string::npos) << log.substr(0, 4000);
        EXPECT_EQ(log.find("does not have prefab linked"), std::string::npos) << log.substr(0, 4000);
        if (c.reached) {
            EXPECT_NE(log.find(c.reached), std::string::npos) << log.substr(0, 4000);
        }
        std::filesystem::remove_all(dir);
    }
}

// Ten minutes of the endless course played by the bot: it climbs at least 300 rows (a fall
// would start a fresh course from the ground), the enemies the course makes as it grows move,
// and reaching --frames there is the end of the run, not a timeout.
TEST(DevelopmentScenes, TheBotClimbsTheEndlessCourse)
{
    std::ifstream settingsFile(std::string(SKYHOP_SOURCE_DIR) + "/assets/settings/game_settings.json");
    const nlohmann::json settings = nlohmann::json::parse(settingsFile, nullptr, false);
    ASSERT_TRUE(settings.is_object() && settings["platformsGap"].is_number());
    const double gap = settings["platformsGap"].get<double>();

    auto dir = FreshDataDir("endless_bot");
    GameRun run
        = RunGame("--headless --seed 1 --scene endless --autoplay --frames 18000 --data-dir '" + dir.string() + "'");
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_TRUE(run.summary.is_object()) << run.stdoutText;
    EXPECT_EQ(run.summary["outcome"], "running");
    EXPECT_EQ(run.summary["frames"], 18000);
    ASSERT_TRUE(run.summary["height"].is_number());
    EXPECT_GE(run.summary["height"].get<double>(), 300 * gap);

    // "[Autoplay] Endless minute N: height H, resident R MiB, M of E moving enemies seen moving"
    std::istringstream log(ReadLog(dir));
    int minutes = 0, enemies = 0, moving = 0;
    for (std::string line; std::getline(log, line);) {
        const std::size_t at = line.find("[Autoplay] Endless minute ");
        if (at == std::string::npos) continue;
        int minute = 0, m = 0, e = 0;
        double height = 0, resident = 0;
        ASSERT_EQ(std::sscanf(line.c_str() + at, "[Autoplay] Endless minute %d: height %lf, resident %lf MiB, %d of %d",
                      &minute, &height, &resident, &m, &e),
            5)
            << line;
        ++minutes;
        moving += m;
        enemies += e;
    }
    EXPECT_EQ(minutes, 10);
    EXPECT_GE(enemies, 5) << "moving enemies about while the bot climbs";
    EXPECT_EQ(moving, enemies) << "every one of them moves";
    std::filesystem::remove_all(dir);
}
