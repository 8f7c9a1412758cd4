// The development scenes run through the real executable: they play with the game's sounds
// and dialogs, and the endless course is played by the bot.

#include "run_helpers.h"

#include <gtest/gtest.h>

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
    for (const Case& c : {Case{"--scene fixture --frames 1500", "s fell at ("}, Case{"--scene endless --autoplay --frames 1500", nullptr}}) {
        const char* flags = c.flags;
        SCOPED_TRACE(flags);
        auto dir = FreshDataDir("development_scene");
        GameRun run = RunGame(std::string("--headless --seed 1 ") + flags + " --data-dir '" + dir.string() + "'");
        EXPECT_EQ(run.exitCode, 0);
        const std::string log = ReadLog(dir);
        EXPECT_EQ(log.find("No sound clip named"), std::string::npos) << log.substr(0, 4000);
        EXPECT_EQ(log.find("does not have prefab linked"), std::string::npos) << log.substr(0, 4000);
        if (c.reached) EXPECT_NE(log.find(c.reached), std::string::npos) << log.substr(0, 4000);
        std::filesystem::remove_all(dir);
    }
}
