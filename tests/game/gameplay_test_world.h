#pragma once
// A booted application on a manual clock for the gameplay tests: the framework's start-up has
// run (so components are injected), the game's templates are registered, the playfield is 10
// units wide, and every sound and haptic request is recorded. Step() runs frames of 1/30 s.

#include "game/game_controller.h"
#include "game/game_feedback.h"
#include "game/gameplay_rig.h"
#include "game/gameplay_templates.h"

#include "core/app.h"
#include "core/settings/game_settings.h"

#include "engine/log.h"
#include "engine/physics2d.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/scene_manager.h"
#include "engine/templates.h"
#include "engine/time.h"
#include "engine/tweens.h"
#include "engine/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

class GameplayWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        Engine::Log::SetEcho(false);
        clock = std::make_shared<Engine::ManualClock>();
        Engine::Time::SetSource(clock);
        Engine::Time::Reset();
        Engine::Random::Seed(7);
        // The source tree's assets: the build's copy may lag behind.
        Engine::Resources::SetAssetsRoot(SKYHOP_SOURCE_DIR "/assets");
        world = std::make_unique<Engine::World>();
        log = std::make_unique<Engine::LogCapture>();
        GameFeedback::SetObserver([this](const std::string& e) { feedback.push_back(e); });
        Core::App::Initialize();
        Step(12);
        ASSERT_NE(Settings(), nullptr);
        Settings()->levelWidth = 10;
        GameController::CurrentGameState = GameState::InMenu;
        RegisterGameplayTemplates();
        log->Clear();
    }
    void TearDown() override
    {
        GameFeedback::SetObserver(nullptr);
        world.reset();
        log.reset();
        Engine::SceneManager::Clear();
        Engine::Templates::Clear();
        ForgetGameplayTuning();
        Engine::Time::SetTimeScale(1);
        Engine::Time::SetSource(nullptr);
    }
    void Step(int frames = 1, double dt = 1.0 / 30)
    {
        for (int i = 0; i < frames; ++i) {
            clock->Advance(dt);
            world->RunFrame(dt);
        }
    }
    // Runs frames until `done` holds or `maxFrames` ran; returns whether it held.
    template <class F> bool StepUntil(F done, int maxFrames = 600)
    {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    static Core::Settings::GameSettings* Settings()
    {
        return static_cast<Core::Settings::GameSettings*>(
            Core::App::GetInjectionBinding(typeid(Core::Settings::GameSettings)));
    }
    std::size_t FeedbackCount(const std::string& event) const
    {
        return static_cast<std::size_t>(std::count(feedback.begin(), feedback.end(), event));
    }

    std::shared_ptr<Engine::ManualClock> clock;
    std::unique_ptr<Engine::World> world;
    std::unique_ptr<Engine::LogCapture> log;
    std::vector<std::string> feedback;
};
