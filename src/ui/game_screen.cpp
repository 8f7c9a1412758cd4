/*
 * Runs the in-level display: level number, star count, progress bar, steering hint and the buttons
 * that open other views. Notifications drive the level number, the stars and the hint, while
 * Update polls the gamepad and the level's progress. Views are opened by dispatching ShowView, not
 * by calling the dialogs service, which is only asked whether a dialog is already up. The pause
 * dialog can come from the button, the app going to the background or the gamepad; the last two
 * act only while the game state is Playing.
 */
#include "ui/game_screen.h"

#include "game/climb_controller.h"
#include "game/game_controller.h"
#include "game/level_controller.h"
#include "integration/ads/i_ads_service.h"
#include "ui/localized_item_formatable.h"
#include "ui/view_bindings.h"
#include "ui/view_services.h"

#include "core/notifications/notification_params.h"
#include "core/services/i_delayed_call_service.h"
#include "core/services/i_dialogs_service.h"
#include "core/services/i_player_data_service.h"
#include "core/services/i_sound_service.h"
#include "core/settings/application_settings.h"

#include "engine/gamepad.h"
#include "engine/log.h"
#include "engine/scene_manager.h"
#include "engine/tweens.h"

#include <fmt/format.h>

#include <algorithm>

namespace UI {

using Core::Notifications::NotificationHandler;
using Core::Notifications::NotificationParamsPtr;
using Core::Notifications::NotificationType;
using Core::Notifications::ShowViewNotificationParams;

namespace {
// How far the hint's hand slides to each side, and how long one slide takes.
constexpr float HAND_TRAVEL = 70;
constexpr float HAND_SLIDE_SECONDS = 0.7f;
}  // namespace

void GameScreen::DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const
{
    DIBehaviour::DeclareInjections(inject);
    inject.Field(&GameScreen::_playerDataService);
    inject.Field(&GameScreen::_delayedCallService);
    inject.Field(&GameScreen::_soundService);
    inject.Field(&GameScreen::_dialogsService);
    inject.Field(&GameScreen::_applicationSettings);
}

void GameScreen::OnAppInitialized()
{
    DIBehaviour::OnAppInitialized();
    if (auto* ads = ViewServices::Ads()) ads->ShowBanner();

    Subscribe(
        NotificationType::UpdateRiceStarCounter, NotificationHandler::Bind(this, &GameScreen::OnUpdateRiceStarCounter));
    Subscribe(NotificationType::LevelLoaded, NotificationHandler::Bind(this, &GameScreen::OnLevelLoaded));
    Subscribe(NotificationType::CompleteSoftTutor, NotificationHandler::Bind(this, &GameScreen::OnCompleteSoftTutor));

    Engine::WeakRef<GameScreen> self(this);
    // This screen does not derive from BaseViewController, so it adds the click sound to its
    // buttons itself.
    for (Engine::Button* button : GetGameObject().GetComponentsInChildren<Engine::Button>())
        button->onClick.AddListener([self] {
            if (self && self->_soundService) self->_soundService->PlaySound("Click", 1, false, false, 1);
        });
    BindClick(pauseButton.Get(), this, &GameScreen::OnPauseButtonClick);
    BindClick(levelsMenuButton.Get(), this, &GameScreen::OnLevelsMenuButtonClick);
    BindClick(climbButton.Get(), this, &GameScreen::OnClimbButtonClick);
    BindClick(developSettingsButton.Get(), this, &GameScreen::OnDevelopSettingsButtonClick);
    // The developer settings exist only in development builds.
    const bool production = _applicationSettings && _applicationSettings->production;
    if (Engine::Button* dev = developSettingsButton.Get()) dev->GetGameObject().SetActive(!production);

    // Shows the last level played until a LevelLoaded notification brings a number.
    SetCurrentLevel(_playerDataService ? _playerDataService->LastLevel() : 0);
    PrepareRiceStarCounter();
}

void GameScreen::SetCurrentLevel(int levelIndex)
{
    // Levels are counted from 0 and shown from 1: index 4 reads " 5".
    if (LocalizedItemFormatable* label = _levelCounter.Get())
        label->FormatLocalizedText("", fmt::format(" {0}", levelIndex + 1));
    // Each level set here brings the steering hint back; CompleteSoftTutor hides it.
    ShowSoftTutor(true);
}

// Takes the level from the notification when it carries an int. Empty data falls back to the last
// level played without a word, data of another type does so with a warning.
void GameScreen::OnLevelLoaded(NotificationType, const NotificationParamsPtr& params)
{
    PrepareRiceStarCounter();
    if (params && params->Data.has_value()) {
        if (const int* level = std::any_cast<int>(&params->Data)) {
            SetCurrentLevel(*level);
            return;
        }
        Engine::Log::Warning("[GameScreen] LevelLoaded carries no level number; showing the last level played");
    }
    SetCurrentLevel(_playerDataService ? _playerDataService->LastLevel() : 0);
}

void GameScreen::PrepareRiceStarCounter()
{
    // The counts a level can reach, rendered with its load rather than as each star is taken.
    if (Engine::Label* counter = _riceStarCounter.Get())
        for (int stars = 1; stars <= 3; ++stars) counter->PrepareText(fmt::format("{0}/3", stars));
}

void GameScreen::OnUpdateRiceStarCounter(NotificationType, const NotificationParamsPtr& params)
{
    // Null params, empty data and a type other than int all end as null here, and the counter
    // keeps its text.
    const int* stars = params ? std::any_cast<int>(&params->Data) : nullptr;
    if (!stars) {
        Engine::Log::Warning("[GameScreen] UpdateRiceStarCounter carries no star count");
        return;
    }
    if (Engine::Label* counter = _riceStarCounter.Get()) counter->SetText(fmt::format("{0}/3", *stars));
}

void GameScreen::OnCompleteSoftTutor(NotificationType, const NotificationParamsPtr&) { ShowSoftTutor(false); }

void GameScreen::ShowSoftTutor(bool show)
{
    Engine::GameObject* tutor = _softTutor.Get();
    if (!tutor) return;
    tutor->SetActive(show);
    // The old tween is stopped before anything else, so hiding the hint ends its endless loop and
    // showing it again does not leave two tweens moving one hand.
    _handTween.Kill();
    Engine::RectTransform* hand = _softTutorHand.Get();
    if (!show || !hand) return;
    // The hand swings from one side to the other under the hero, as a finger steering it.
    hand->anchoredPosition.x = -HAND_TRAVEL;
    // The hand goes from -70 to 70 in 0.7 s and back in another 0.7 s, without end. Unscaled time
    // keeps it moving when game time is stopped. The lambdas hold a raw pointer to the hand, so
    // the tween must be killed before the hand goes away.
    _handTween = Engine::Tweens::To([hand] { return hand->anchoredPosition.x; },
        [hand](float x) { hand->anchoredPosition.x = x; }, HAND_TRAVEL, HAND_SLIDE_SECONDS)
                     .SetEase(Engine::Ease::InOutSine)
                     .SetLoops(-1, Engine::LoopType::Yoyo)
                     .SetUpdate(Engine::UpdateType::Unscaled)
                     .SetTarget(hand);
}

void GameScreen::Update()
{
    // Comes before the early return below, so the pad can pause even when there is no bar or level
    // to show.
    FollowGamepad();
    Engine::RectTransform* bar = _progressBar.Get();
    LevelController* level = _levelController.Get();
    if (!bar || !level) return;
    // Clamping keeps the bar between its two widths. With a minimum of 20 and a maximum of 220, a
    // progress of 0.25 gives 20 + 200 * 0.25 = 70, and 1.3 gives 220.
    const float progress = std::clamp(level->LevelProgress(), 0.0f, 1.0f);
    bar->sizeDelta.x = _progressBarMin + (_progressBarMax - _progressBarMin) * progress;
}

void GameScreen::ShowView(ViewName name)
{
    Dispatch(NotificationType::ShowView, ShowViewNotificationParams::Get(name));
}

void GameScreen::OnPauseButtonClick() { ShowView(ViewName::PauseDialog); }

void GameScreen::OnLevelsMenuButtonClick() { ShowView(ViewName::LevelsMenu); }

void GameScreen::OnClimbButtonClick()
{
    // The scene is looked up before the game state changes, so a failed lookup leaves the current
    // run as it was.
    const int scene = Engine::SceneManager::IndexOf(ClimbController::SCENE_NAME);
    if (scene < 0) {
        Engine::Log::Error("[GameScreen] The climb scene is not registered");
        return;
    }
    // Leaving Playing before the load also keeps OnApplicationPause and FollowGamepad from asking
    // for a pause dialog during the change of scene.
    GameController::CurrentGameState = GameState::InMenu;
    Engine::SceneManager::LoadScene(scene);
}

void GameScreen::OnDevelopSettingsButtonClick() { ShowView(ViewName::DevelopSettingsDialog); }

void GameScreen::OnApplicationPause(bool paused)
{
    // Going to the background mid-run: the pause dialog stops game time until the player is back.
    if (!paused || GameController::CurrentGameState != GameState::Playing) return;
    // With a dialog already showing, a pause dialog is not stacked on top of it.
    if (_dialogsService && _dialogsService->IsDisplayingDialog()) return;
    ShowView(ViewName::PauseDialog);
}

void GameScreen::FollowGamepad()
{
    // Start pauses, and a pad pulled out mid-run pauses as a lost focus does.
    if (!Engine::Gamepads::HasCurrent()) return;
    const Engine::Gamepads& pads = Engine::Gamepads::Current();
    // Goes on if either event happened in this frame; the checks below are the same as for going
    // to the background.
    if (!pads.ButtonPressed(Engine::GamepadButton::Start) && !pads.LostThisFrame()) return;
    if (GameController::CurrentGameState != GameState::Playing) return;
    if (_dialogsService && _dialogsService->IsDisplayingDialog()) return;
    ShowView(ViewName::PauseDialog);
}

void GameScreen::OnDestroy()
{
    // The hint's tween loops forever and writes through a raw pointer, so it is stopped here
    // before the base class tears down.
    _handTween.Kill();
    DIBehaviour::OnDestroy();
}

}  // namespace UI
