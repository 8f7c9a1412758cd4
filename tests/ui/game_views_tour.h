#pragma once
// A walk through the game screen and every dialog of the game, over the game's sky, for tests
// that look at each view in turn (screenshots, layout checks): the game screen on level 8 with
// two stars, the levels menu, victory with the hero's copy landed, both panels of the lose
// dialog, pause (music off), confirm, rate-us before and after a rating, and the development
// settings. Each view is handed to `check` with its name once it has settled.

#include "screen_fixture.h"

#include "game/climb_controller.h"
#include "ui/climb_result_dialog.h"
#include "ui/confirm_dialog.h"
#include "ui/game_screen.h"
#include "ui/interface_builder.h"
#include "ui/levels_menu_dialog.h"
#include "ui/lose_dialog.h"
#include "ui/pause_dialog.h"
#include "ui/rate_us_dialog.h"
#include "ui/victory_dialog.h"

#include "engine/camera.h"
#include "engine/image.h"
#include "engine/sprite_renderer.h"

#include <functional>

namespace ScreenTests {

class GameViewsTour : public ScreenFixture {
protected:
    using ViewCheck = std::function<void(Engine::GameObject& view, const std::string& name)>;

    // The sky, its clouds and the hills behind the views.
    void BuildBackdrop()
    {
        Engine::GameObject* screens = dialogs->GetScreensRootTransform();
        UI::Build::Stretched(screens, "Sky")->GetGameObject().AddComponent<Engine::Image>()->picture
            = "background/sky_low";
        UI::Build::Stretched(screens, "Clouds")->GetGameObject().AddComponent<Engine::Image>()->picture
            = "background/layer_clouds";
        Engine::RectTransform* hills = UI::Build::Node(screens, "Hills", {0.5f, 0}, {0, 0}, {540, 480});
        hills->pivot = {0.5f, 0};
        hills->GetGameObject().AddComponent<Engine::Image>()->picture = "background/layer_hills";
    }

    template <class View>
    View* Show(UI::ViewName name, std::any data = {}, UI::ViewCreationOptions options = UI::ViewCreationOptions::None)
    {
        View* view = Open<View>(name, std::move(data), options);
        AdvanceSeconds(1);
        return view;
    }
    void Close(UI::ViewName name)
    {
        while (dialogs->GetOpenedDialogByName(name)) dialogs->CloseDialogByName(name, true);
        RunFrames(2);
    }

    void TourGameViews(const ViewCheck& check)
    {
        using UI::ViewName;
        for (int level = 0; level < 7; ++level) {
            playerData->SetLastLevel(level);
            playerData->CompleteCurrentLevel(level % 4);
        }
        playerData->SetLastLevel(7);
        Engine::GameObject* screenNode
            = Engine::Templates::Instantiate(UI::GAME_SCREEN_TEMPLATE, dialogs->GetScreensRootTransform());
        RunFrames(2);
        Core::App::Instance->Dispatch(
            NotificationType::UpdateRiceStarCounter, Core::Notifications::NotificationParams::Get(2));
        RunFrames(2);
        check(*screenNode, "screen");

        auto* menu = Show<UI::LevelsMenuDialog>(ViewName::LevelsMenu);
        ASSERT_NE(menu, nullptr);
        check(menu->GetGameObject(), "levels_menu");
        Close(ViewName::LevelsMenu);

        // The victory dialog with the hero's copy already landed and its stars in place.
        Engine::GameObject* cameraObject = Engine::GameObject::Create("MainCamera");
        cameraObject->AddComponent<Engine::Camera>()->orthographicSize = 8;
        auto* hero = Engine::GameObject::Create("Hero")->AddComponent<Engine::SpriteRenderer>();
        hero->sprite = Engine::Sprite("hero/hero_happy", 100);
        hero->GetTransform().SetLocalPosition({-1.5f, -3});
        auto* victory = Show<UI::VictoryDialog>(ViewName::VictoryDialog, UI::VictoryDialogData{2, 7, hero},
            UI::ViewCreationOptions::DisplayWithoutAnimation | UI::ViewCreationOptions::NoShroud);
        ASSERT_NE(victory, nullptr);
        AdvanceSeconds(2.5);
        check(victory->GetGameObject(), "victory");
        Close(ViewName::VictoryDialog);

        auto* lose = Show<UI::LoseDialog>(ViewName::LoseDialog, false);
        ASSERT_NE(lose, nullptr);
        AdvanceSeconds(1.3);
        check(lose->GetGameObject(), "lose_revive");
        AdvanceSeconds(4);
        check(lose->GetGameObject(), "lose_restart");
        Close(ViewName::LoseDialog);

        auto* pause = Show<UI::PauseDialog>(ViewName::PauseDialog);
        ASSERT_NE(pause, nullptr);
        pause->musicToggle->SetIsOnWithoutNotify(false);
        RunFrames(1);
        check(pause->GetGameObject(), "pause");
        pause->OnRestartButtonClick();
        AdvanceSeconds(1);
        auto* confirm = dynamic_cast<UI::ConfirmDialog*>(dialogs->GetOpenedDialogByName(ViewName::ConfirmDialog));
        ASSERT_NE(confirm, nullptr);
        check(confirm->GetGameObject(), "confirm");
        Close(ViewName::ConfirmDialog);
        auto* accessibility = Show<UI::BaseViewController>(ViewName::AccessibilityDialog);
        ASSERT_NE(accessibility, nullptr);
        check(accessibility->GetGameObject(), "accessibility");
        Close(ViewName::AccessibilityDialog);
        Close(ViewName::PauseDialog);

        auto* rate = Show<UI::RateUsDialog>(ViewName::RateUsDialog);
        ASSERT_NE(rate, nullptr);
        check(rate->GetGameObject(), "rate_us");
        rate->OnStarClick(3);
        RunFrames(1);
        check(rate->GetGameObject(), "rate_us_rated");
        Close(ViewName::RateUsDialog);

        auto* dev = Show<UI::BaseViewController>(ViewName::DevelopSettingsDialog);
        ASSERT_NE(dev, nullptr);
        check(dev->GetGameObject(), "develop_settings");
        Close(ViewName::DevelopSettingsDialog);

        // The climb: its HUD (no climb running: 0 m) and its result dialog with a new best.
        Engine::GameObject::Destroy(screenNode);
        Engine::GameObject* climbNode
            = Engine::Templates::Instantiate(UI::CLIMB_SCREEN_TEMPLATE, dialogs->GetScreensRootTransform());
        AdvanceSeconds(1);  // the last dialog's shroud gone
        check(*climbNode, "climb_screen");
        auto* result = Show<UI::ClimbResultDialog>(ViewName::ClimbResult, ClimbResult{1234, 1234, true, true});
        ASSERT_NE(result, nullptr);
        check(result->GetGameObject(), "climb_result");
        Close(ViewName::ClimbResult);
    }
};

}  // namespace ScreenTests
