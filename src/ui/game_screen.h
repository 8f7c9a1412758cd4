#pragma once
// The heads-up display over the running level: the level label, the stars of this run, the
// climb's progress bar, the steering hint shown after every level load until the first touch,
// and the buttons for the pause dialog, the levels menu, the climb and (in development builds only) the
// developer settings. It asks for the banner when it is created, and opens the pause dialog
// when the window loses focus during play, so the game never runs on unwatched (and likewise
// when a pad's Start is pressed or the pad in use is pulled out).
//
// It lives with the game scene on the screens layer; the dialogs service does not create it.
// The scene gives it the level controller (SetLevelController).

#include "core/di_behaviour.h"
#include "core/view_name.h"

#include "engine/button.h"
#include "engine/label.h"
#include "engine/rect_transform.h"
#include "engine/tween.h"

#include "game/level_controller.h"

namespace Core::Services {
class IDelayedCallService;
class IDialogsService;
class IPlayerDataService;
class ISoundService;
}  // namespace Core::Services
namespace Core::Settings {
class ApplicationSettings;
}

namespace UI {

class LocalizedItemFormatable;

class GameScreen final : public Core::DIBehaviour {
public:
    // Authored in the template.
    Engine::WeakRef<Engine::RectTransform> _progressBar;
    float _progressBarMin = 0;
    float _progressBarMax = 100;
    Engine::WeakRef<Engine::Label> _riceStarCounter;
    Engine::WeakRef<LocalizedItemFormatable> _levelCounter;
    Engine::WeakRef<Engine::GameObject> _softTutor;
    // The hint's hand, slid left and right while the hint shows (optional).
    Engine::WeakRef<Engine::RectTransform> _softTutorHand;
    Engine::WeakRef<Engine::Button> pauseButton;
    Engine::WeakRef<Engine::Button> levelsMenuButton;
    // Opens the climb.
    Engine::WeakRef<Engine::Button> climbButton;
    Engine::WeakRef<Engine::Button> developSettingsButton;

    // Set by the scene.
    void SetLevelController(LevelController* levelController) { _levelController = levelController; }

    void SetCurrentLevel(int levelIndex);
    void PrepareRiceStarCounter();
    void OnPauseButtonClick();
    void OnLevelsMenuButtonClick();
    void OnClimbButtonClick();
    void OnDevelopSettingsButtonClick();
    void OnUpdateRiceStarCounter(
        Core::Notifications::NotificationType type, const Core::Notifications::NotificationParamsPtr& params);
    void OnLevelLoaded(
        Core::Notifications::NotificationType type, const Core::Notifications::NotificationParamsPtr& params);
    void OnCompleteSoftTutor(
        Core::Notifications::NotificationType type, const Core::Notifications::NotificationParamsPtr& params);

    void OnAppInitialized() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

protected:
    void DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const override;

private:
    void ShowView(ViewName name);
    void ShowSoftTutor(bool show);
    void FollowGamepad();

    Engine::WeakRef<LevelController> _levelController;
    Core::Services::IPlayerDataService* _playerDataService = nullptr;
    Core::Services::IDelayedCallService* _delayedCallService = nullptr;
    Core::Services::ISoundService* _soundService = nullptr;
    Core::Services::IDialogsService* _dialogsService = nullptr;
    Core::Settings::ApplicationSettings* _applicationSettings = nullptr;
    Engine::Tween _handTween;
};

}  // namespace UI
