// The game screen: the banner asked for at creation, the level label and star counter following
// the level controller's notifications, the steering hint shown at every level load until the
// first touch, its buttons opening their dialogs, the developer button of development builds,
// and the pause dialog opened when the window loses focus during play, when a pad's Start is
// pressed and when the pad in use is pulled out mid-run.

#include "screen_fixture.h"

#include "fakes/virtual_pad.h"

#include "game/game_controller.h"
#include "ui/game_screen.h"
#include "ui/localized_item.h"
#include "ui/pause_dialog.h"

#include "engine/device_info.h"

namespace {

using Core::Notifications::NotificationParams;
using Core::Notifications::NotificationType;
using ScreenTests::ScreenFixture;
using UI::GameScreen;
using UI::ViewName;

// Places the game screen straight under the screens root from its template, without a ShowView, so
// nothing about its creation is counted by Requested.
class GameScreenTest : public ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        // Set before the screen is created, because the screen takes its first level from the
        // player data. Levels count from 0 and the label from 1, so 6 reads "Level 7".
        playerData->SetLastLevel(6);
        Engine::GameObject* node
            = Engine::Templates::Instantiate(UI::GAME_SCREEN_TEMPLATE, dialogs->GetScreensRootTransform());
        screen = node->GetComponent<GameScreen>();
        RunFrames(2);
    }
    void TearDown() override
    {
        // The state is static and outlives the fixture. Some tests set it to Playing, and without
        // this reset the next test in the same process would start in mid-run.
        GameController::CurrentGameState = GameState::InMenu;
        ScreenFixture::TearDown();
    }
    std::string LevelText() const { return screen->_levelCounter->GetComponent<Engine::Label>()->Text(); }
    // Dispatches and runs one frame so the screen can react. The null default is a case of its
    // own: LevelLoaded without a number.
    void Send(NotificationType type, Core::Notifications::NotificationParamsPtr params = nullptr)
    {
        Core::App::Instance->Dispatch(type, params);
        RunFrames(1);
    }

    GameScreen* screen = nullptr;
};

TEST_F(GameScreenTest, StartsOnTheLastLevelWithTheBannerAndTheHint)
{
    ASSERT_NE(screen, nullptr);
    // Exactly one request: the screen asks for the banner once, not again in the frames that
    // follow.
    EXPECT_EQ(ads.bannerShows, 1);
    EXPECT_EQ(LevelText(), "Level 7");
    EXPECT_EQ(screen->_riceStarCounter->Text(), "0/3");
    EXPECT_TRUE(screen->_softTutor->ActiveSelf());
    EXPECT_EQ(screen->_progressBar->sizeDelta.x, screen->_progressBarMin) << "no level controller: the bar stays empty";
}

TEST_F(GameScreenTest, TheHintSaysHowThisMachineSteersAndStandsAboveTheHero)
{
    // Gives the text id of the first item named "Hint", or an empty string if there is none, which
    // fails the comparison.
    auto hintOf = [](Engine::GameObject& node) {
        for (UI::LocalizedItem* item : node.GetComponentsInChildren<UI::LocalizedItem>(true))
            if (item->GetGameObject().Name() == "Hint") return item->StringId;
        return std::string();
    };
    // This machine (headless) has no touch screen: the mouse and the arrows.
    EXPECT_EQ(hintOf(screen->GetGameObject()), "ids_steer_hint_keys");
    // Looks at the text as displayed, not at its id, and so depends on the fixture's default
    // English locale.
    EXPECT_NE(screen->_softTutor->GetComponentsInChildren<Engine::Label>()[0]->Text().find("arrow"), std::string::npos);
    // Each round builds a new screen after changing the override, since an existing screen cannot
    // show which hint a fresh one would choose. The extra screen is destroyed before the next
    // round.
    for (bool touchScreen : {true, false}) {
        Engine::DeviceInfo::SetTouchScreenOverride(touchScreen);
        Engine::GameObject* node
            = Engine::Templates::Instantiate(UI::GAME_SCREEN_TEMPLATE, dialogs->GetScreensRootTransform());
        EXPECT_EQ(hintOf(*node), touchScreen ? "ids_steer_hint_touch" : "ids_steer_hint_keys");
        Engine::GameObject::Destroy(node);
    }
    // The override is global, so it is lifted here to keep it from reaching later tests.
    Engine::DeviceInfo::SetTouchScreenOverride(std::nullopt);
    RunFrames(1);
    // Every picture of the hint stays above the lowest 300 canvas units, where the hero stands and
    // the first platform waits at every level start.
    for (Engine::RectTransform* rect : screen->_softTutor->GetComponentsInChildren<Engine::RectTransform>())
        EXPECT_GE(rect->CanvasRect().y, 300) << rect->GetGameObject().Name();
}

TEST_F(GameScreenTest, FollowsLevelLoadsStarsAndTheFirstTouch)
{
    // Stands for the first touch, which hides the hint.
    Send(NotificationType::CompleteSoftTutor);
    EXPECT_FALSE(screen->_softTutor->ActiveSelf());
    Send(NotificationType::UpdateRiceStarCounter, NotificationParams::Get(2));
    EXPECT_EQ(screen->_riceStarCounter->Text(), "2/3");

    // The parameter counts from 0 like the stored level, so 11 is shown as "Level 12".
    Send(NotificationType::LevelLoaded, NotificationParams::Get(11));
    EXPECT_EQ(LevelText(), "Level 12");
    EXPECT_TRUE(screen->_softTutor->ActiveSelf()) << "the hint comes back with every level";
    Send(NotificationType::UpdateRiceStarCounter, NotificationParams::Get(0));
    EXPECT_EQ(screen->_riceStarCounter->Text(), "0/3");

    // No number comes with the next LevelLoaded, so the label falls back to the stored level: 2
    // becomes "Level 3". The value differs from 11 so that a stale label would fail.
    playerData->SetLastLevel(2);
    Send(NotificationType::LevelLoaded);
    EXPECT_EQ(LevelText(), "Level 3") << "without a number: the player data's last level";
}

TEST_F(GameScreenTest, ItsButtonsOpenTheirViews)
{
    RunFrames(4);
    Tap(*screen->pauseButton);
    EXPECT_NE(dialogs->GetOpenedDialogByName(ViewName::PauseDialog), nullptr);
    dialogs->CloseDialogByName(ViewName::PauseDialog, true);
    RunFrames(4);
    // Forgets the pause request made by the tap, so the counts below cover the two remaining
    // buttons only.
    sent.clear();
    // These two click handlers are called directly, so the requests are checked but not the path
    // from a touch to the handler. The four frames between them keep the second request clear of
    // the cooldown.
    screen->OnLevelsMenuButtonClick();
    RunFrames(4);
    screen->OnDevelopSettingsButtonClick();
    EXPECT_EQ(Requested(ViewName::LevelsMenu), 1u);
    EXPECT_EQ(Requested(ViewName::DevelopSettingsDialog), 1u);
    EXPECT_TRUE(screen->developSettingsButton->GetGameObject().ActiveSelf()) << "a development build";
}

TEST_F(GameScreenTest, LosingFocusDuringPlayOpensThePauseDialog)
{
    RunFrames(4);
    screen->OnApplicationPause(true);
    EXPECT_EQ(Requested(ViewName::PauseDialog), 0u) << "not while no level is being played";
    GameController::CurrentGameState = GameState::Playing;
    // False means focus has come back, which must not open anything even during play.
    screen->OnApplicationPause(false);
    EXPECT_EQ(Requested(ViewName::PauseDialog), 0u);
    screen->OnApplicationPause(true);
    EXPECT_EQ(Requested(ViewName::PauseDialog), 1u);
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
    // Moves past the request cooldown, so that if the next focus loss sends no request, the open
    // dialog is the reason. `sent` is not cleared, hence the count stays at 1.
    RunFrames(4);
    screen->OnApplicationPause(true);
    EXPECT_EQ(Requested(ViewName::PauseDialog), 1u) << "not over an open dialog";
}

TEST_F(GameScreenTest, StartOrAPadPulledOutMidRunOpensThePauseDialog)
{
    // Declared first so that it is destroyed last, after the pads that need the SDL subsystems.
    VirtualPad::Subsystems sdl;
    ASSERT_TRUE(sdl.started) << SDL_GetError();
    Engine::Gamepads pads(*world, *input);
    // Pumps the pad events before every frame, so a press made between two calls is seen by the
    // very next frame.
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            VirtualPad::Pump(pads, *input);
            RunFrames(1);
        }
    };
    auto pad = std::make_unique<VirtualPad>("Pad");
    frames(4);
    pad->Press(SDL_CONTROLLER_BUTTON_START, true);
    frames(1);
    EXPECT_EQ(Requested(ViewName::PauseDialog), 0u) << "not while no level is being played";
    // Released before the state changes, so the next press is a new one and not a button still
    // held down.
    pad->Press(SDL_CONTROLLER_BUTTON_START, false);

    GameController::CurrentGameState = GameState::Playing;
    frames(2);
    pad->Press(SDL_CONTROLLER_BUTTON_START, true);
    frames(1);
    EXPECT_EQ(Requested(ViewName::PauseDialog), 1u) << "Start pauses";
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
    pad->Press(SDL_CONTROLLER_BUTTON_START, false);
    frames(2);
    pad->Press(SDL_CONTROLLER_BUTTON_START, true);
    frames(1);
    EXPECT_EQ(Requested(ViewName::PauseDialog), 1u) << "not over an open dialog";
    pad->Press(SDL_CONTROLLER_BUTTON_START, false);
    dialogs->CloseDialogByName(ViewName::PauseDialog, true);
    frames(6);
    // A dialog still open would suppress the pause request that the last step waits for.
    ASSERT_EQ(dialogs->GetOpenedDialogByName(ViewName::PauseDialog), nullptr);

    auto second = std::make_unique<VirtualPad>("Second");
    frames(2);
    EXPECT_EQ(Requested(ViewName::PauseDialog), 1u) << "a pad plugged in mid-run takes over without a pause";
    EXPECT_EQ(pads.ActiveName(), "Second");
    // Destroying the virtual pad unplugs it. The first pad is still connected, so the pause comes
    // from losing the pad in use, not from having none left; the count goes from 1 to 2.
    second.reset();
    frames(1);
    EXPECT_EQ(Requested(ViewName::PauseDialog), 2u) << "the pad in use pulled out mid-run";
}

}  // namespace
