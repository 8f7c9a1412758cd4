#pragma once
// The whole application booted headless on a manual clock, with the interface root built the
// way the start-up flow builds it: a 540 × 960 offscreen renderer with the game's art and fonts,
// input and touch, the interface templates and the sample dialog, and the settings asset of the
// interface with the sample views linked to view names. Log lines are captured, not echoed.

#include "fakes/headless_stage.h"
#include "sample_dialog.h"

#include "core/app.h"
#include "core/services/dialogs_service.h"
#include "core/services/locale_service.h"
#include "core/settings/settings_container.h"
#include "ui/interface_templates.h"
#include "ui/views_container.h"

#include "engine/data_folder.h"
#include "engine/device_info.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/preference_store.h"
#include "engine/renderer.h"
#include "engine/resources.h"
#include "engine/scene_manager.h"
#include "engine/screen.h"
#include "engine/time.h"
#include "engine/touch.h"
#include "engine/tweens.h"
#include "engine/world.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace UiTests {

class ViewFixture : public TestFakes::HeadlessStage {
protected:
    ViewFixture()
        : HeadlessStage(
            {.echoVariable = "UI_TEST_ECHO", .captureLog = true, .dataFolderPrefix = "skyhop_ui_", .sourceAssets = true})
    {
    }
    // The system locale the application starts with.
    virtual std::string Locale() const { return "en"; }

    void SetUp() override
    {
        Engine::DeviceInfo::SetLanguageOverride(Locale());

        OpenRenderer();
        OpenInput();
        UI::RegisterInterfaceTemplates();
        RegisterSampleTemplates();

        Engine::GameObject* settingsObject = Engine::GameObject::Create("Settings");
        settingsObject->AddComponent<Core::Settings::SettingsContainer>()->allSettings
            = std::vector<std::string>{"settings/ui_system_settings.json"};
        Core::App::Initialize();
        RunFrames(12);
        dialogs = Core::App::Get<Core::Services::DialogsService>();
        locale = Core::App::Get<Core::Services::LocaleService>();
        ASSERT_NE(dialogs, nullptr);
        ASSERT_NE(locale, nullptr);
        Core::Settings::UiSystemSettings* ui = Core::App::GetSettings()->UiSystemSettings();
        ui->names = {
            UI::ViewName::ConfirmDialog, UI::ViewName::PauseDialog, UI::ViewName::LevelsMenu, UI::ViewName::NoInternet};
        ui->templates = {SAMPLE_DIALOG, PAUSING_DIALOG, SAMPLE_SCREEN, "NotAView"};

        // The interface root, as the start-up flow makes it.
        Engine::GameObject* root = Engine::Templates::Instantiate(UI::VIEWS_CONTAINER_TEMPLATE);
        container = root->GetComponent<UI::ViewsContainer>();
        dialogs->SetDialogsRootSize(root->GetComponent<Engine::RectTransform>()->size());
        dialogs->SetScreensRootTransform(container->ScreensLayer.Get())
            .SetWidgetsRootTransform(container->WidgetsLayer.Get())
            .SetDialogsRootTransform(container->DialogsLayer.Get())
            .SetLoaderRootTransform(container->LoaderLayer.Get())
            .SetLockerRootTransform(container->LockerLayer.Get());
        dialogs->SetRaycaster(container->Raycaster.Get());
        RunFrames(1);
        if (std::getenv("UI_TEST_ECHO"))
            for (const auto& line : log->Lines()) fprintf(stderr, "LOG %s\n", line.message.c_str());
        log->Clear();
    }

    void TearDown() override { CloseWorld(); }

    SampleDialog* Show(UI::ViewName name, UI::ViewCreationOptions options = UI::ViewCreationOptions::None)
    {
        return dynamic_cast<SampleDialog*>(dialogs->CreateDialog(name, options));
    }

    // A screen point (pixels, y up) at the centre of a node.
    static Engine::Vector2 CentreOf(const Engine::Component& c)
    {
        return c.GetComponent<Engine::RectTransform>()->ScreenRect().Center();
    }

    Core::Services::DialogsService* dialogs = nullptr;
    Core::Services::LocaleService* locale = nullptr;
    UI::ViewsContainer* container = nullptr;
};

}  // namespace UiTests
