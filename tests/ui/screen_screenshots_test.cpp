// The game screen and every dialog of the game drawn headless in English, Russian and Thai, over
// the game's sky: every localized or composed label shows real text, drawn inside its rectangle
// at a size that fits, and each frame is kept as a screenshot (screenshots/ui/game_*.png).

#include "fakes/pixel_probe.h"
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

namespace {

using Core::Notifications::NotificationType;
using ScreenTests::ScreenFixture;
using UI::ViewName;
using SkyhopTest::TextPixels;

struct Language {
    const char* name;
    const char* code;
};


class GameViewScreenshots : public ScreenFixture, public ::testing::WithParamInterface<Language> {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        Engine::GameObject* screens = dialogs->GetScreensRootTransform();
        UI::Build::Stretched(screens, "Sky")->gameObject().AddComponent<Engine::Image>()->picture
            = "background/sky_low";
        UI::Build::Stretched(screens, "Clouds")->gameObject().AddComponent<Engine::Image>()->picture
            = "background/layer_clouds";
        Engine::RectTransform* hills = UI::Build::Node(screens, "Hills", {0.5f, 0}, {0, 0}, {540, 480});
        hills->pivot = {0.5f, 0};
        hills->gameObject().AddComponent<Engine::Image>()->picture = "background/layer_hills";
        locale->SetLanguage(GetParam().name);
        Step();
    }

    // Draws, keeps the screenshot, and checks every composed or localized label under `root`.
    void Check(Engine::GameObject& root, const std::string& shot)
    {
        SCOPED_TRACE(shot);
        ASSERT_NE(Draw(), nullptr);
        const std::string file = "game_" + shot + "_" + GetParam().code + ".png";
        ASSERT_EQ(IMG_SavePNG(frame, (ShotsFolder() / file).c_str()), 0);
        int checked = 0;
        for (Engine::Label* label : root.GetComponentsInChildren<Engine::Label>()) {
            auto* item = label->GetComponent<UI::LocalizedItem>();
            auto* composed = label->GetComponent<UI::LocalizedItemFormatable>();
            if (!item && !composed) continue;
            const std::string id = item ? item->StringId : composed->StringId;
            SCOPED_TRACE(id);
            ++checked;
            EXPECT_FALSE(label->text().empty());
            EXPECT_EQ(label->text().find("ids_"), std::string::npos) << "a text exists: " << label->text();
            EXPECT_GT(TextPixels(frame, *label), 25) << "drawn inside its rectangle: " << label->text();
            const Engine::Rect rect = label->GetComponent<Engine::RectTransform>()->CanvasRect();
            const Engine::Rect bounds = label->TextBounds();
            EXPECT_GE(bounds.x, rect.x - 1);
            EXPECT_LE(bounds.x + bounds.width, rect.x + rect.width + 1);
            EXPECT_GE(bounds.y, rect.y - 1);
            EXPECT_LE(bounds.y + bounds.height, rect.y + rect.height + 1);
        }
        EXPECT_GT(checked, 0);
    }

    template <class View>
    View* Show(ViewName name, std::any data = {}, UI::ViewCreationOptions options = UI::ViewCreationOptions::None)
    {
        View* view = Open<View>(name, std::move(data), options);
        StepSeconds(1);
        return view;
    }
    void Close(ViewName name)
    {
        while (dialogs->GetOpenedDialogByName(name)) dialogs->CloseDialogByName(name, true);
        Step(2);
    }
};

TEST_P(GameViewScreenshots, TheGameScreenAndEveryDialogShowRealTextThatFits)
{
    for (int level = 0; level < 7; ++level) {
        playerData->SetLastLevel(level);
        playerData->CompleteCurrentLevel(level % 4);
    }
    playerData->SetLastLevel(7);
    Engine::GameObject* screenNode
        = Engine::Templates::Instantiate(UI::GAME_SCREEN_TEMPLATE, dialogs->GetScreensRootTransform());
    Step(2);
    Core::App::Instance->Dispatch(
        NotificationType::UpdateRiceStarCounter, Core::Notifications::NotificationParams::Get(2));
    Step(2);
    Check(*screenNode, "screen");

    auto* menu = Show<UI::LevelsMenuDialog>(ViewName::LevelsMenu);
    ASSERT_NE(menu, nullptr);
    Check(menu->gameObject(), "levels_menu");
    Close(ViewName::LevelsMenu);

    // The victory dialog with the hero's copy already landed and its stars in place.
    Engine::GameObject* cameraObject = Engine::GameObject::Create("MainCamera");
    cameraObject->AddComponent<Engine::Camera>()->orthographicSize = 8;
    auto* hero = Engine::GameObject::Create("Hero")->AddComponent<Engine::SpriteRenderer>();
    hero->sprite = Engine::Sprite("hero/hero_happy", 100);
    hero->transform().SetLocalPosition({-1.5f, -3});
    auto* victory = Show<UI::VictoryDialog>(ViewName::VictoryDialog, UI::VictoryDialogData {2, 7, hero},
        UI::ViewCreationOptions::DisplayWithoutAnimation | UI::ViewCreationOptions::NoShroud);
    ASSERT_NE(victory, nullptr);
    StepSeconds(2.5);
    Check(victory->gameObject(), "victory");
    Close(ViewName::VictoryDialog);

    auto* lose = Show<UI::LoseDialog>(ViewName::LoseDialog, false);
    ASSERT_NE(lose, nullptr);
    StepSeconds(1.3);
    Check(lose->gameObject(), "lose_revive");
    StepSeconds(4);
    Check(lose->gameObject(), "lose_restart");
    Close(ViewName::LoseDialog);

    auto* pause = Show<UI::PauseDialog>(ViewName::PauseDialog);
    ASSERT_NE(pause, nullptr);
    pause->musicToggle->SetIsOnWithoutNotify(false);
    Step();
    Check(pause->gameObject(), "pause");
    pause->OnRestartButtonClick();
    StepSeconds(1);
    auto* confirm = dynamic_cast<UI::ConfirmDialog*>(dialogs->GetOpenedDialogByName(ViewName::ConfirmDialog));
    ASSERT_NE(confirm, nullptr);
    Check(confirm->gameObject(), "confirm");
    Close(ViewName::ConfirmDialog);
    Close(ViewName::PauseDialog);

    auto* rate = Show<UI::RateUsDialog>(ViewName::RateUsDialog);
    ASSERT_NE(rate, nullptr);
    Check(rate->gameObject(), "rate_us");
    rate->OnStarClick(3);
    Step();
    Check(rate->gameObject(), "rate_us_rated");
    Close(ViewName::RateUsDialog);

    auto* dev = Show<UI::BaseViewController>(ViewName::DevelopSettingsDialog);
    ASSERT_NE(dev, nullptr);
    Check(dev->gameObject(), "develop_settings");
    Close(ViewName::DevelopSettingsDialog);

    // The climb: its HUD (no climb running: 0 m) and its result dialog with a new best.
    Engine::GameObject::Destroy(screenNode);
    Engine::GameObject* climbNode
        = Engine::Templates::Instantiate(UI::CLIMB_SCREEN_TEMPLATE, dialogs->GetScreensRootTransform());
    StepSeconds(1);  // the last dialog's shroud gone
    Check(*climbNode, "climb_screen");
    auto* result = Show<UI::ClimbResultDialog>(ViewName::ClimbResult, ClimbResult {1234, 1234, true, true});
    ASSERT_NE(result, nullptr);
    Check(result->gameObject(), "climb_result");
    Close(ViewName::ClimbResult);
}

INSTANTIATE_TEST_SUITE_P(Languages, GameViewScreenshots,
    ::testing::Values(Language {"English", "EN"}, Language {"Russian", "RU"}, Language {"Thai", "TH"}),
    [](const auto& info) { return std::string(info.param.code); });

} // namespace
