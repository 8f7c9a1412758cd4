// The tools that model the hero (the bot, the level checker) play with the game's own tuning:
// what the hero's template, the bouncing platform's template and the game settings say.

#include "tools/level_check/hero_reach.h"
#include "tools/level_check/level_set.h"
#include "tools/runtime/autoplay_bot.h"

#include "engine/log.h"
#include "engine/resources.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Checks the numbers that the bot and the level checker hold about the hero against the same
// numbers worked out here from the raw JSON assets. The fixture points the engine at the source
// tree's assets and parses its own copies of three files. One test compares both tools with those
// copies; the other writes altered assets to a temporary folder and moves the root there. The root
// is shared engine state, so it has to be set before a tool is asked, and SetUp sets it again for
// each test.
nlohmann::json Asset(const std::string& path)
{
    std::ifstream in(std::string(SKYHOP_SOURCE_DIR) + "/assets/" + path);
    // With exceptions off, a missing or malformed file gives a discarded value instead of a throw;
    // it is not an object, so the assertion in SetUp stops the test.
    return nlohmann::json::parse(in, nullptr, false);
}

class HeroTuningTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Engine::Log::SetEcho(false);
        Engine::Resources::SetAssetsRoot(std::string(SKYHOP_SOURCE_DIR) + "/assets");
        player = Asset("templates/Player.json");
        settings = Asset("settings/game_settings.json");
        trampoline = Asset("templates/PlatformTrampoline.json");
        ASSERT_TRUE(player.is_object() && settings.is_object() && trampoline.is_object());
    }
    // The const lookup cannot add a missing key, so the key must already be in the template.
    float P(const char* key) const { return player[key].get<float>(); }

    nlohmann::json player, settings, trampoline;
};

TEST_F(HeroTuningTest, TheBotAndTheLevelCheckerAgreeWithTheHerosTemplate)
{
    // The template's gravity points down and is negative, while the tools hold a positive
    // strength: -40 at a scale of 1 becomes 40.
    const float gravity = -P("gravity") * P("gravityScale");
    const float colliderWidth = player["colliderSize"][0].get<float>();
    const float colliderHeight = player["colliderSize"][1].get<float>();
    const float levelWidth = settings["levelWidth"].get<float>();
    const float multiplier = trampoline["jumpPowerMultiplier"].get<float>();

    const AutoplayBot::Feel feel = AutoplayBot::GameFeel();
    EXPECT_FLOAT_EQ(feel.gravity, gravity);
    EXPECT_FLOAT_EQ(feel.jumpHeight, P("jumpHeight"));
    EXPECT_FLOAT_EQ(feel.steeringSpeed, P("horizontalSpeed"));
    EXPECT_FLOAT_EQ(feel.heroHalfWidth, colliderWidth / 2);
    EXPECT_FLOAT_EQ(feel.heroHeight, colliderHeight);
    EXPECT_FLOAT_EQ(feel.trampolineFactor, multiplier);
    // The walls stop the hero's picture; the take-off waits out the squeeze.
    EXPECT_FLOAT_EQ(feel.reach, (levelWidth - P("pictureSize")) / 2);
    EXPECT_FLOAT_EQ(feel.takeOffDelay, settings["SqueezeTime"].get<float>() + settings["UnsqueezeTime"].get<float>());

    // The checker checks the authored list with the same hero.
    const LevelCheck::HeroReach reach = LevelCheck::ReachFor(LevelCheck::ReadLevelSet());
    EXPECT_FLOAT_EQ(reach.gravity, gravity);
    EXPECT_FLOAT_EQ(reach.jumpHeight, P("jumpHeight"));
    EXPECT_FLOAT_EQ(reach.horizontalSpeed, P("horizontalSpeed"));
    EXPECT_FLOAT_EQ(reach.heroWidth, colliderWidth);
    EXPECT_FLOAT_EQ(reach.heroHeight, colliderHeight);
    EXPECT_FLOAT_EQ(reach.jetpackHeight, P("jetpackHeight"));
    EXPECT_FLOAT_EQ(reach.jetpackSpeed, P("jetpackSpeed"));
    EXPECT_FLOAT_EQ(reach.trampolineMultiplier, multiplier);
    EXPECT_FLOAT_EQ(reach.levelWidth, levelWidth);
}

TEST_F(HeroTuningTest, ATuningChangeReachesBothTools)
{
    // The same assets with a heavier, slower hero: both tools follow.
    const std::filesystem::path root
        = std::filesystem::temp_directory_path() / ("skyhop_tuning_" + std::to_string(::getpid()));
    // Clears what an interrupted run with the same process id may have left behind.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "templates");
    std::filesystem::copy(std::string(SKYHOP_SOURCE_DIR) + "/assets/settings", root / "settings",
        std::filesystem::copy_options::recursive);
    std::filesystem::copy(std::string(SKYHOP_SOURCE_DIR) + "/assets/templates/PlatformTrampoline.json",
        root / "templates" / "PlatformTrampoline.json");
    // Starts from the real template, so every key not changed below keeps its value.
    nlohmann::json heavier = player;
    heavier["gravity"] = -40;
    heavier["jumpHeight"] = 3.5;
    heavier["horizontalSpeed"] = 7;
    heavier["jetpackHeight"] = 20;
    // The unnamed stream closes at the end of this statement, so the file is complete before
    // either tool reads it.
    std::ofstream(root / "templates" / "Player.json") << heavier.dump();
    Engine::Resources::SetAssetsRoot(root);

    const AutoplayBot::Feel feel = AutoplayBot::GameFeel();
    const LevelCheck::HeroReach reach = LevelCheck::HeroReach::FromGame();
    // The gravity scale is copied unchanged, so 40 is right only while the template's scale is 1.
    EXPECT_FLOAT_EQ(feel.gravity, 40);
    EXPECT_FLOAT_EQ(reach.gravity, 40);
    EXPECT_FLOAT_EQ(feel.jumpHeight, 3.5f);
    EXPECT_FLOAT_EQ(reach.jumpHeight, 3.5f);
    EXPECT_FLOAT_EQ(feel.steeringSpeed, 7);
    EXPECT_FLOAT_EQ(reach.horizontalSpeed, 7);
    EXPECT_FLOAT_EQ(reach.jetpackHeight, 20);
    std::filesystem::remove_all(root);
}

}  // namespace
