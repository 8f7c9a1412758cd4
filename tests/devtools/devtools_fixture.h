#pragma once
// A booted application on the headless stage (frames of 1/30 s), with a headless renderer, input
// and touch, and its own data folder, for the developer tools' tests.

#include "devtools/bug_reporter.h"
#include "devtools/debug_panel.h"
#include "devtools/debug_panel_options.h"
#include "devtools/debug_tools.h"
#include "fakes/headless_stage.h"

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

class DevtoolsTest : public TestFakes::HeadlessStage {
protected:
    DevtoolsTest()
        : HeadlessStage({.captureLog = true, .dataFolderPrefix = "skyhop_devtools", .sourceAssets = true})
    {
    }
    // Whether the application settings say this is a production build.
    virtual bool Production() const { return false; }

    void SetUp() override
    {
        Engine::DeviceInfo::ForgetInstallId();
        Engine::RendererSettings settings;
        settings.headless = true;
        settings.artFolder = SKYHOP_SOURCE_DIR "/assets/art";
        OpenRenderer(settings);
        OpenInput();

        Core::App::Initialize();
        RunFrames(12);
        ASSERT_NE(Core::App::GetSettings(), nullptr);
        Core::App::GetSettings()->AppSettings()->production = Production();
        Core::App::GetSettings()->AppSettings()->appVersion = "1.4.2";
        Core::App::GetSettings()->AppSettings()->appVersionCode = "142";
        tools = DebugTools::CreateObject();
        RunFrames(2);
    }
    void TearDown() override
    {
        BugReporter::SetReportSender(nullptr);
        DebugPanelOptions::DestroyCurrent();
        CloseWorld();
        Engine::DeviceInfo::ForgetInstallId();
    }
    // Opens the form and lets it start and draw once.
    BugReporter* OpenForm()
    {
        BugReporter* form = BugReporter::Show();
        RunFrames(3);
        return form;
    }

    DebugTools* tools = nullptr;
};
