#pragma once
// The game flow around the levels: counts the session and the first start, fits the camera and
// the screen's bottom line, loads the level last played at set-up, starts the hero once the
// loading logo is gone, loads levels on request (restart, next, chosen from the menu) with an
// interstitial between levels, opens the lose and victory dialogs when a run ends, and blocks
// the interface while a video advertisement plays. It also holds the one shared game-state value.
//
// Set-up order in the game scene: the level controller and the camera first, then this
// controller (its set-up fits the camera and loads the level), then the hero (it copies the
// camera's height at its own set-up).

#include "game/game_state.h"

#include "core/di_behaviour.h"
#include "core/settings/game_settings.h"

#include "engine/object.h"
#include "engine/sprite_renderer.h"

#include <cstdint>
#include <tuple>

namespace Orbel::Client::Integration::Runtime::Analytics {
class IAnalyticsService;
}
namespace Orbel::Client::Integration::Runtime::Ads {
class IAdsService;
}
namespace Core::Services {
class IDelayedCallService;
class IDialogsService;
class IGameOptionsService;
class IMusicService;
class IPlayerDataService;
class ISocialService;
class ISoundService;
class IVibrationService;
}  // namespace Core::Services

class CameraController;
class LevelController;
class Player;

class GameController : public Core::DIBehaviour {
public:
    // Whether a level is being played; InMenu when the program starts.
    static inline GameState CurrentGameState = GameState::InMenu;

    // Share of the view's height kept clear at the bottom of the screen for the banner.
    static constexpr float BOTTOM_STRIP = 0.0703125f;
    // The level whose first win switches the interstitials between levels on (the fourth).
    static constexpr int INTERSTITIAL_FROM_LEVEL = 3;
    static constexpr const char* INTERSTITIAL_PLACEMENT = "level_end";
    static constexpr const char* START_MAIN_MENU_STEP = "06_StartGameMainMenu";
    static constexpr const char* END_MAIN_MENU_STEP = "07_EndGameMainMenu";

    // The victory dialog's data: stars picked, the level index (unwrapped), the hero's picture.
    using VictoryData = std::tuple<std::int32_t, std::int32_t, Engine::SpriteRenderer*>;

    void SetReferences(Player* player, LevelController* levelController, CameraController* camera);
    // Whether a death opens the lose dialog (a scripted course that revives the hero itself,
    // the development fixture, turns it off).
    void SetShowsLoseDialog(bool shows) { _showsLoseDialog = shows; }

    void OnAppInitialized() override;
    // A window resized to another shape: the camera fits it again (the course keeps its width)
    // and the bottom line follows the new view's height.
    void Update() override;

    // Starts the hero on the loaded level, as the loading logo's fade does at start-up (a game
    // scene entered again from the climb has no logo to wait for).
    void StartRun();
    // Loads level index `level` (unwrapped) and starts playing it.
    void LoadLevel(int level);
    // GameSettings.BottomLine = CameraHeight − ViewportToUnits(BOTTOM_STRIP), 0.859375 × CameraHeight.
    void UpdateBottomLine();
    static float ComputeBottomLine(const CameraController& camera);
    // The interstitial a level load asks for once the fourth level has been won (the ads
    // service's pacing decides whether one shows); the climb's retry follows the same rule.
    static void ShowLevelInterstitial(
        Core::Services::IPlayerDataService* playerData, Orbel::Client::Integration::Runtime::Ads::IAdsService* ads);
    // The advertisement callbacks, callable directly.
    void BlockUIWhilePlayingAd();
    void UnlockUIAfterPlayingAd();

    bool UiBlockedByAd() const { return _uiBlockedByAd; }

protected:
    // Where the controller reports and asks for ads: the integration layer's services.
    virtual Orbel::Client::Integration::Runtime::Analytics::IAnalyticsService* AnalyticsService() const;
    virtual Orbel::Client::Integration::Runtime::Ads::IAdsService* AdsService() const;

    void DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const override;

    // Protected so that a controller built on this one (a test's, with its own ads service) is
    // injected too.
    Core::Settings::GameSettings* _gameSettings = nullptr;
    Core::Services::IPlayerDataService* _playerDataService = nullptr;
    Core::Services::IVibrationService* _vibrationService = nullptr;
    Core::Services::ISoundService* _soundService = nullptr;
    Core::Services::IMusicService* _musicService = nullptr;
    Core::Services::IDialogsService* _dialogsService = nullptr;
    Core::Services::IDelayedCallService* _delayedCallService = nullptr;
    Core::Services::IGameOptionsService* _gameOptionsService = nullptr;
    Core::Services::ISocialService* _socialService = nullptr;

private:
    void StartMainMenu();
    void AddAdCallbacks();
    void ShowInterstitialBetweenLevels();
    void ShowView(const std::shared_ptr<Core::Notifications::NotificationParams>& params);

    void OnLoadingLogoFaded(Core::Notifications::NotificationType, const Core::Notifications::NotificationParamsPtr&);
    void OnPlayerDied(Core::Notifications::NotificationType, const Core::Notifications::NotificationParamsPtr&);
    void OnPlayerFinished(Core::Notifications::NotificationType, const Core::Notifications::NotificationParamsPtr&);
    void OnLoadLevel(Core::Notifications::NotificationType, const Core::Notifications::NotificationParamsPtr&);
    void OnLoadNextLevel(Core::Notifications::NotificationType, const Core::Notifications::NotificationParamsPtr&);
    void OnFallAnimation(Core::Notifications::NotificationType, const Core::Notifications::NotificationParamsPtr&);

    Engine::WeakRef<Player> _player;
    Engine::WeakRef<LevelController> _levelController;
    Engine::WeakRef<CameraController> _camera;
    bool _uiBlockedByAd = false;
    bool _showsLoseDialog = true;
};
