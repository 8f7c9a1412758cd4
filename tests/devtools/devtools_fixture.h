#pragma once
// A booted application on a manual clock, with a headless renderer, input and touch, and its own
// data folder, for the developer tools' tests. Step() runs frames of 1/30 s.

#include "devtools/bug_reporter.h"
#include "devtools/debug_panel.h"
#include "devtools/debug_panel_options.h"
#include "devtools/debug_tools.h"
#include "fakes/temp_folder.h"

#include "core/app.h"
#include "core/settings/settings_container.h"

#include "engine/data_folder.h"
#include "engine/device_info.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/preference_store.h"
#include "engine/renderer.h"
#include "engine/resources.h"
#include "engine/scene_manager.h"
#include "engine/templates.h"
#include "engine/time.h"
#include "engine/touch.h"
#include "engine/world.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

class DevtoolsTest : public ::testing::Test {
protected:
    // Whether the application settings say this is a production build.
    virtual bool Production() const { return false; }

    void SetUp() override
    {
        Engine::Log::SetEcho(false);
        log = std::make_unique<Engine::LogCapture>();
        clock = std::make_shared<Engine::ManualClock>();
        Engine::Time::SetSource(clock);
        Engine::Time::Reset();
        dataDir = SkyhopTest::UniqueTempPath("skyhop_devtools");
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        Engine::DataFolder::SetPath(dataDir);
        Engine::PreferenceStore::ResetShared();
        Engine::DeviceInfo::ForgetInstallId();
        Engine::Resources::SetAssetsRoot(SKYHOP_SOURCE_DIR "/assets");

        world = std::make_unique<Engine::World>();
        Engine::RendererSettings settings;
        settings.headless = true;
        settings.artFolder = SKYHOP_SOURCE_DIR "/assets/art";
        renderer = std::make_unique<Engine::Renderer>(*world, settings);
        input = std::make_unique<Engine::Input>(*world);
        touch = std::make_unique<Engine::Touch>(*world, *input);

        Core::App::Initialize();
        Step(12);
        ASSERT_NE(Core::App::GetSettings(), nullptr);
        Core::App::GetSettings()->AppSettings()->production = Production();
        Core::App::GetSettings()->AppSettings()->appVersion = "1.4.2";
        Core::App::GetSettings()->AppSettings()->appVersionCode = "142";
        tools = DebugTools::CreateObject();
        Step(2);
    }
    void TearDown() override
    {
        BugReporter::SetReportSender(nullptr);
        DebugPanelOptions::DestroyCurrent();
        world.reset();
        touch.reset();
        input.reset();
        renderer.reset();
        log.reset();
        Engine::SceneManager::Clear();
        Engine::Templates::Clear();
        Engine::PreferenceStore::ResetShared();
        Engine::DeviceInfo::ForgetInstallId();
        Engine::Time::SetTimeScale(1);
        Engine::Time::SetSource(nullptr);
        std::filesystem::remove_all(dataDir);
    }
    void Step(int frames = 1, double dt = 1.0 / 30)
    {
        for (int i = 0; i < frames; ++i) {
            clock->Advance(dt);
            world->RunFrame(dt);
        }
    }
    // Opens the form and lets it start and draw once.
    BugReporter* OpenForm()
    {
        BugReporter* form = BugReporter::Show();
        Step(3);
        return form;
    }

    std::shared_ptr<Engine::ManualClock> clock;
    std::unique_ptr<Engine::World> world;
    std::unique_ptr<Engine::Renderer> renderer;
    std::unique_ptr<Engine::Input> input;
    std::unique_ptr<Engine::Touch> touch;
    std::unique_ptr<Engine::LogCapture> log;
    std::filesystem::path dataDir;
    DebugTools* tools = nullptr;
};
