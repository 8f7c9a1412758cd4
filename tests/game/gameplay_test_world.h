#pragma once
// A booted application on the headless stage (frames of 1/30 s) for the gameplay tests: the
// framework's start-up has run (so components are injected), the game's templates are
// registered, the playfield is 10 units wide, and every sound and haptic request is recorded.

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
#include "fakes/headless_stage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

class GameplayWorld : public TestFakes::HeadlessStage {
protected:
    // The source tree's assets: the build's copy may lag behind.
    explicit GameplayWorld(TestFakes::StageOptions options = {.captureLog = true, .sourceAssets = true})
        : HeadlessStage(std::move(options))
    {
    }
    void SetUp() override
    {
        if (!world) OpenWorld();  // a fresh clock and world when a test runs TearDown and SetUp again
        Engine::Random::Seed(7);
        GameFeedback::SetObserver([this](const std::string& e) { feedback.push_back(e); });
        Core::App::Initialize();
        RunFrames(12);
        ASSERT_NE(Settings(), nullptr);
        Settings()->levelWidth = 10;
        GameController::CurrentGameState = GameState::InMenu;
        RegisterGameplayTemplates();
        log->Clear();
    }
    void TearDown() override
    {
        GameFeedback::SetObserver(nullptr);
        CloseWorld();
        ResetEngineState();
        ForgetGameplayTuning();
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

    std::vector<std::string> feedback;
};
