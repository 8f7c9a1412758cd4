// The bot's planner on a small course of its own: a hero standing on the ground, and platforms
// the bot sees but cannot reach.

#include "tools/runtime/autoplay_bot.h"

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/harness_options.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/scene_manager.h"
#include "engine/transform.h"
#include "fakes/temp_folder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Flights the bot simulates over `frames` frames of a course whose platforms stand at
// `platforms` (x, y); the hero stands on the ground at `heroX`.
long FlightsOver(const std::vector<Engine::Vector2>& platforms, int frames, float heroX = 0)
{
    SkyhopTest::TempFolder folder("skyhop_bot_flights");
    Engine::HarnessOptions options;
    options.headless = true;
    options.frames = frames;
    options.dataDir = folder.Path();
    Engine::Runtime runtime(options);
    Engine::Input::Install(runtime);
    Engine::SceneManager::Register(0, "Course", [&platforms, heroX] {
        Engine::GameObject* camera = Engine::GameObject::Create("GameCamera");
        camera->GetTransform().SetPosition({0, 8});
        camera->AddComponent<Engine::Camera>()->orthographicSize = 14;
        Engine::GameObject::Create("Ground")->GetTransform().SetPosition({0, 0});
        Engine::GameObject::Create("Player")->GetTransform().SetPosition({heroX, 0});
        Engine::GameObject* level = Engine::GameObject::Create("LevelController");
        for (Engine::Vector2 at : platforms)
            Engine::GameObject::Create("Platform", level)->GetTransform().SetPosition(at);
    });
    AutoplayBot bot(runtime, AutoplayBot::Feel{});
    runtime.Run(0);
    return bot.Flights();
}

// Things seen at one place give the planner the same steering targets: each is flown once, so
// platforms out of reach stacked at one x cost no more flights than one of them does.
TEST(AutoplayBot, TargetsSeenTwiceAreFlownOnce)
{
    Engine::Log::SetEcho(false);
    const long one = FlightsOver({{1.5f, 18}}, 40);
    const long three = FlightsOver({{1.5f, 18}, {1.5f, 19}, {1.5f, 20}}, 40);
    Engine::Log::SetEcho(true);
    EXPECT_GT(one, 0) << "the bot plans";
    EXPECT_EQ(three, one);
}

// The jump after a landing is judged once for each place and time landed at. At the wall
// (x = 3.4, the bot's reach) the hero's own place and the nearest steering target fly alike, so
// the two best plans land alike and their next jump is judged once: fewer flights there than a
// step from the wall, where every plan lands somewhere else.
TEST(AutoplayBot, LandingsAlikeAreJudgedOnce)
{
    Engine::Log::SetEcho(false);
    const long atTheWall = FlightsOver({}, 40, 3.4f);
    const long aStepAway = FlightsOver({}, 40, 3.2f);
    Engine::Log::SetEcho(true);
    EXPECT_LT(atTheWall, aStepAway);
}

}  // namespace
