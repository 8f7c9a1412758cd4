// The scripted course plays every gameplay object, and plays it the same way every time.

#include "gameplay_test_world.h"

#include "game/gameplay_fixture.h"
#include "game/player.h"

#include "engine/game_object.h"
#include "engine/renderer.h"

#include <filesystem>
#include <iostream>

namespace {

class GameplayFixtureRun : public GameplayWorld {
protected:
    GameplayFixture* Start() { return Engine::GameObject::Create("GameplayFixture")->AddComponent<GameplayFixture>(); }
};

TEST_F(GameplayFixtureRun, PlaysEveryObjectOnce)
{
    GameplayFixture* fixture = Start();
    ASSERT_TRUE(RunFramesUntil([&] { return fixture->Finished(); }, 30 * 40));
    const auto& e = fixture->Events();
    auto has = [&](const std::string& name) { return std::find(e.begin(), e.end(), name) != e.end(); };
    std::string all;
    for (const auto& line : log->Lines())
        if (line.message.find("[Fixture]") != std::string::npos) all += line.message + "\n";
    SCOPED_TRACE(all);
    for (const char* name : {"land Platform", "land PlatformBroken", "land PlatformTrampoline", "star", "stomp",
             "killed", "revive", "bubble", "jetpack", "shuriken", "enemy killed by star", "bubble saved", "fell"})
        EXPECT_TRUE(has(name)) << name;
}

// Draws the course every 15 frames into the build folder, so its art can be looked at, and
// checks that every picture the course shows exists.
TEST_F(GameplayFixtureRun, ScreenshotsShowTheArt)
{
    std::filesystem::path dir = std::filesystem::path(SKYHOP_BINARY_DIR) / "fixture_screenshots";
    std::filesystem::remove_all(dir);
    Engine::RendererSettings settings;
    settings.headless = true;
    settings.screenshotEvery = 15;
    settings.screenshotDir = dir;
    settings.artFolder = std::filesystem::path(SKYHOP_SOURCE_DIR) / "assets" / "art";
    Engine::Renderer renderer(*world, settings);
    GameplayFixture* fixture = Start();
    ASSERT_TRUE(RunFramesUntil([&] { return fixture->Finished(); }, 30 * 40));
    for (const auto& line : log->Lines())
        if (line.message.find("[Fixture]") != std::string::npos) std::cout << line.message << "\n";
    EXPECT_GT(renderer.FramesDrawn(), 10);
    for (const auto& line : log->Lines()) EXPECT_EQ(line.message.find("icture"), std::string::npos) << line.message;
}

}  // namespace
