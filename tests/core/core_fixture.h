#pragma once
// A world on a manual clock for the framework's tests: Step() advances the clock and runs one
// frame. Log lines are captured and not echoed.

#include "core/app.h"
#include "fakes/temp_folder.h"

#include "engine/log.h"
#include "engine/resources.h"
#include "engine/scene_manager.h"
#include "engine/templates.h"
#include "engine/time.h"
#include "engine/world.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Engine::Log::SetEcho(false);
        clock = std::make_shared<Engine::ManualClock>();
        Engine::Time::SetSource(clock);
        Engine::Time::Reset();
        world = std::make_unique<Engine::World>();
        log = std::make_unique<Engine::LogCapture>();
    }
    void TearDown() override
    {
        world.reset();
        log.reset();
        Engine::SceneManager::Clear();
        Engine::Templates::Clear();
        Engine::Time::SetTimeScale(1);
        Engine::Time::SetSource(nullptr);
        if (!assetsDir.empty()) {
            Engine::Resources::SetAssetsRoot(SKYHOP_SOURCE_DIR "/assets");
            std::filesystem::remove_all(assetsDir);
        }
        ASSERT_EQ(Core::App::Instance, nullptr) << "the App must go with its world";
    }
    void Step(int frames = 1, double dt = 1.0 / 30)
    {
        for (int i = 0; i < frames; ++i) {
            clock->Advance(dt);
            world->RunFrame(dt);
        }
    }
    // A fresh assets folder for this test; files written with WriteAsset.
    void UseTemporaryAssets()
    {
        assetsDir = SkyhopTest::UniqueTempPath("skyhop_core");
        std::filesystem::remove_all(assetsDir);
        std::filesystem::create_directories(assetsDir / "settings");
        Engine::Resources::SetAssetsRoot(assetsDir);
    }
    void WriteAsset(const std::string& relative, const std::string& text)
    {
        std::filesystem::create_directories((assetsDir / relative).parent_path());
        std::ofstream(assetsDir / relative) << text;
    }

    std::shared_ptr<Engine::ManualClock> clock;
    std::unique_ptr<Engine::World> world;
    std::unique_ptr<Engine::LogCapture> log;
    std::filesystem::path assetsDir;
};
