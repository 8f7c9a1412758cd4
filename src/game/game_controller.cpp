/*
 * Runs the flow around a level from notifications. Set-up records the session, subscribes the
 * handlers, hooks the ad callbacks, fits the camera and loads a level, but the hero waits for the
 * logo's fade or a load request. A death or a win then ends in a dialog, which is itself requested
 * by notification. The player data, the integration services and the scene references may each be
 * absent, and the steps that use them test for that first.
 */
#include "game/game_controller.h"

#include "game/camera_controller.h"
#include "game/level_controller.h"
#include "game/player.h"

#include "core/notifications/notification_params.h"
#include "core/services/i_delayed_call_service.h"
#include "core/services/i_dialogs_service.h"
#include "core/services/i_game_options_service.h"
#include "core/services/i_music_service.h"
#include "core/services/i_player_data_service.h"
#include "core/services/i_social_service.h"
#include "core/services/i_sound_service.h"
#include "core/services/i_vibration_service.h"
#include "integration/ads/i_ads_service.h"
#include "integration/analytics/i_analytics_service.h"
#include "integration/subsystem/integration_subsystem.h"
#include "utility/convert.h"
#include "utility/time_utils.h"

#include "engine/log.h"

#include <any>
#include <exception>
#include <stdexcept>

using Core::Notifications::NotificationHandler;
using Core::Notifications::NotificationParams;
using Core::Notifications::NotificationParamsPtr;
using Core::Notifications::NotificationType;
using Core::Notifications::ShowViewNotificationParams;
using Core::Notifications::UiBlockingNotificationParams;
namespace Integration = Orbel::Client::Integration::Runtime;

namespace {

// What the interface block while an ad comes up waits for.
const std::string AD_WAIT = "Waiting for the ad";

Integration::Subsystem::IntegrationSubsystem* TheIntegration()
{
    return Integration::Subsystem::IntegrationSubsystem::Instance();
}

}  // namespace

// The subsystem is looked up on each call instead of being stored, so no stale pointer is kept
// here; without one the result is null, and callers test for it.
Integration::Analytics::IAnalyticsService* GameController::AnalyticsService() const
{
    auto* integration = TheIntegration();
    return integration ? integration->AnalyticsService() : nullptr;
}

Integration::Ads::IAdsService* GameController::AdsService() const
{
    auto* integration = TheIntegration();
    return integration ? integration->AdsService() : nullptr;
}

void GameController::DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const
{
    // The base adds its own injections first; an override that left this call out would lose them.
    DIBehaviour::DeclareInjections(inject);
    inject.ProtectedField(&GameController::_gameSettings);
    inject.ProtectedField(&GameController::_playerDataService);
    inject.ProtectedField(&GameController::_vibrationService);
    inject.ProtectedField(&GameController::_soundService);
    inject.ProtectedField(&GameController::_musicService);
    inject.ProtectedField(&GameController::_dialogsService);
    inject.ProtectedField(&GameController::_delayedCallService);
    inject.ProtectedField(&GameController::_gameOptionsService);
    inject.ProtectedField(&GameController::_socialService);
}

void GameController::SetReferences(Player* player, LevelController* levelController, CameraController* camera)
{
    _player = player;
    _levelController = levelController;
    _camera = camera;
}

float GameController::ComputeBottomLine(const CameraController& camera)
{
    // The strip is a share of the whole view, while CameraHeight is half of it, so 0.0703125 of
    // the view is 0.140625 of CameraHeight. A height of 8 gives 8 − 1.125 = 6.875.
    return camera.CameraHeight() - camera.ViewportToUnits(BOTTOM_STRIP);
}

void GameController::UpdateBottomLine()
{
    // Without settings or a camera the previous bottom line stays as it is.
    if (_gameSettings && _camera) _gameSettings->BottomLine = ComputeBottomLine(*_camera);
}

void GameController::Update()
{
    // The bottom line depends on the camera's height, so it is recomputed just in the frames where
    // the camera reports a refit.
    if (CameraController* camera = _camera.Get(); camera && camera->RefitToAspect()) UpdateBottomLine();
}

// ---- Set-up --------------------------------------------------------------------------------

void GameController::OnAppInitialized()
{
    DIBehaviour::OnAppInitialized();
    StartMainMenu();
    Subscribe(NotificationType::LoadingLogoFaded, NotificationHandler::Bind(this, &GameController::OnLoadingLogoFaded));
    Subscribe(NotificationType::PlayerDied, NotificationHandler::Bind(this, &GameController::OnPlayerDied));
    Subscribe(NotificationType::LoadLevel, NotificationHandler::Bind(this, &GameController::OnLoadLevel));
    Subscribe(NotificationType::LoadNextLevel, NotificationHandler::Bind(this, &GameController::OnLoadNextLevel));
    Subscribe(NotificationType::PlayerFinished, NotificationHandler::Bind(this, &GameController::OnPlayerFinished));
    Subscribe(NotificationType::FallAnimation, NotificationHandler::Bind(this, &GameController::OnFallAnimation));
    AddAdCallbacks();

    CameraController* camera = _camera.Get();
    LevelController* level = _levelController.Get();
    if (!camera || !level) {
        // A cast wired after its set-up (component tests) drives the level flow itself.
        Engine::Log::Info("[GameController] No camera or level controller at set-up; no level is loaded");
        return;
    }
    // The fit has to come first, because the bottom line is derived from the fitted height; both
    // are settled before the level loads.
    camera->AdjustCamera();
    UpdateBottomLine();
    // With no player data the course starts at level index 0.
    level->LoadLevel(_playerDataService ? _playerDataService->LastLevel() : 0);
}

void GameController::StartMainMenu()
{
    // Read once, before the flag is cleared below, so that both analytics reports of a first
    // launch carry true. Reading it again for the second report would give the cleared value.
    const bool firstLaunch = _playerDataService && _playerDataService->IsFirstLaunch();
    auto* analytics = AnalyticsService();
    if (analytics) analytics->Technical(START_MAIN_MENU_STEP, firstLaunch, Integration::Analytics::AnalyticType::All);
    if (_playerDataService) {
        _playerDataService->SetIsNeedToShowRateUsDialog(true);
        if (firstLaunch) {
            _playerDataService->SetIsFirstLaunch(false);
            _playerDataService->SetFirstLaunchTimeStamp(Utility::TimeUtils::GetTimestamp("s"));
        }
        _playerDataService->SetSessionCount(Utility::Convert::SaturatingIncrement(_playerDataService->SessionCount()));
    }
    if (analytics) analytics->Technical(END_MAIN_MENU_STEP, firstLaunch, Integration::Analytics::AnalyticType::All);
}

void GameController::AddAdCallbacks()
{
    auto* ads = AdsService();
    if (!ads) return;
    // The ads service outlives the game scene: its callbacks hold a weak handle to this controller.
    Engine::WeakRef<GameController> self(this);
    // Each handler is added to the callback already set, since assigning it alone would drop what
    // other listeners registered. A second call would add the handlers again, so this runs once,
    // from set-up.
    ads->SetOnVideoAdsStarted(
        ads->OnVideoAdsStarted() + [self](const std::string&, const std::string&, const std::string&) {
            if (GameController* controller = self.Get()) controller->BlockUIWhilePlayingAd();
        });
    ads->SetOnVideoAdsWatch(
        ads->OnVideoAdsWatch() + [self](const std::string&, const std::string&, const std::string&, int) {
            if (GameController* controller = self.Get()) controller->UnlockUIAfterPlayingAd();
        });
    // An ad announced as started that then fails to display sends no watch report: release here.
    ads->SetOnVideoAdsDisplayFailed(ads->OnVideoAdsDisplayFailed() + [self](const std::string&, const std::string&, int) {
        if (GameController* controller = self.Get()) controller->UnlockUIAfterPlayingAd();
    });
}

void GameController::BlockUIWhilePlayingAd()
{
    // Remembers that the block comes from an ad, which is what lets UnlockUIAfterPlayingAd tell
    // whether there is anything to release.
    _uiBlockedByAd = true;
    // A wait on the ad network: the loading wheel shows if the ad is slow to come up.
    Dispatch(NotificationType::UiBlockingOperationStart, std::make_shared<UiBlockingNotificationParams>(AD_WAIT));
}

void GameController::UnlockUIAfterPlayingAd()
{
    // Both the watch report and the display failure lead here. Whichever comes first releases the
    // interface; a later one, or one with no announced start, must not send an end for a block
    // this controller does not hold.
    if (!_uiBlockedByAd) return;
    _uiBlockedByAd = false;
    Dispatch(NotificationType::UiBlockingOperationEnd, std::make_shared<UiBlockingNotificationParams>(AD_WAIT));
}

// ---- Levels --------------------------------------------------------------------------------

void GameController::LoadLevel(int level)
{
    // The order matters: OnLevelEnd goes out while the old level is still in place, the new level
    // is loaded next, and the hero is started last so that it begins on the new course.
    ShowInterstitialBetweenLevels();
    Dispatch(NotificationType::OnLevelEnd);
    if (LevelController* controller = _levelController.Get()) controller->LoadLevel(level);
    if (Player* player = _player.Get()) player->StartPlayer();
    CurrentGameState = GameState::Playing;
}

void GameController::ShowInterstitialBetweenLevels() { ShowLevelInterstitial(_playerDataService, AdsService()); }

void GameController::ShowLevelInterstitial(
    Core::Services::IPlayerDataService* playerData, Integration::Ads::IAdsService* ads)
{
    if (!playerData) return;
    bool unlocked = false;
    try {
        // The index counts from zero, so 3 is the fourth level. A store with no entry for it
        // throws, which counts as not won. The level being loaded plays no part: once the fourth
        // is won, replaying the first asks for an ad too.
        unlocked = playerData->IsLevelComplete(INTERSTITIAL_FROM_LEVEL);
    } catch (const std::out_of_range&) {
        unlocked = false;
    }
    if (!unlocked) return;
    // The request never holds the load up: the ad, when one shows, plays over the new level.
    if (ads) ads->ShowVideo(false, INTERSTITIAL_PLACEMENT, nullptr, false);
}

void GameController::OnLoadLevel(NotificationType, const NotificationParamsPtr& params)
{
    // The payload must hold exactly a std::int32_t, as std::any converts nothing: a long holding 5
    // ends in the catch. A missing payload is a valid request for the last level and falls through
    // without an error.
    if (params && params->Data.has_value()) {
        try {
            LoadLevel(params->As<std::int32_t>());
            return;
        } catch (const std::bad_any_cast&) {
            Engine::Log::Error("[GameController] LoadLevel carries no level index; the last level is loaded");
        }
    }
    LoadLevel(_playerDataService ? _playerDataService->LastLevel() : 0);
}

void GameController::OnLoadNextLevel(NotificationType, const NotificationParamsPtr&)
{
    // A last level of 4 loads 5; with no player data the result is 1. No upper limit is applied
    // here, as level indices are passed on unwrapped.
    LoadLevel((_playerDataService ? _playerDataService->LastLevel() : 0) + 1);
}

// ---- Runs ----------------------------------------------------------------------------------

void GameController::OnLoadingLogoFaded(NotificationType, const NotificationParamsPtr&) { StartRun(); }

void GameController::StartRun()
{
    // This end carries no reason, unlike the ad's, which names AD_WAIT.
    Dispatch(NotificationType::UiBlockingOperationEnd);
    if (Player* player = _player.Get()) player->StartPlayer();
    CurrentGameState = GameState::Playing;
}

void GameController::OnFallAnimation(NotificationType, const NotificationParamsPtr&)
{
    // The interface stays blocked while the hero falls; OnPlayerDied sends the matching end.
    Dispatch(NotificationType::UiBlockingOperationStart);
}

void GameController::OnPlayerDied(NotificationType, const NotificationParamsPtr&)
{
    // Sent before the early return below, so the block from the fall is lifted even when no lose
    // dialog opens.
    Dispatch(NotificationType::UiBlockingOperationEnd);
    if (!_showsLoseDialog) return;
    LevelController* level = _levelController.Get();
    // Tells the dialog whether this run has already used a revival; without a level controller it
    // is false.
    const bool revived = level && level->Revived();
    ShowView(ShowViewNotificationParams::Get(UI::ViewName::LoseDialog, UI::ViewCreationOptions::None, revived));
}

void GameController::OnPlayerFinished(NotificationType, const NotificationParamsPtr& params)
{
    // Without a level controller the win still goes through, with 0 stars and level index 0.
    LevelController* level = _levelController.Get();
    const std::int32_t stars = level ? level->RiceStars() : 0;
    const std::int32_t current = level ? level->CurrentLevel() : 0;
    if (_playerDataService) {
        try {
            // A failure to record is caught here so that the victory dialog still opens.
            _playerDataService->CompleteCurrentLevel(stars);
        } catch (const std::out_of_range&) {
            // Only a negative stored level (a damaged store) has no progress entry.
            Engine::Log::Warning("[GameController] Level {} has no progress entry; the win is not recorded",
                _playerDataService->LastLevel());
        }
    }
    Engine::SpriteRenderer* picture = nullptr;
    if (params) {
        try {
            // The payload must hold exactly this pointer type. With none, or another type, the
            // dialog receives a null picture, so its reader has to accept null.
            picture = params->As<Engine::SpriteRenderer*>();
        } catch (const std::bad_any_cast&) {
            picture = nullptr;
        }
    }
    const auto options = UI::ViewCreationOptions::DisplayWithoutAnimation | UI::ViewCreationOptions::NoShroud;
    ShowView(ShowViewNotificationParams::Get(UI::ViewName::VictoryDialog, options, VictoryData{stars, current, picture}));
}

void GameController::ShowView(const std::shared_ptr<NotificationParams>& params)
{
    // A view whose template is missing must not end the run: the flow after it stays reachable.
    try {
        Dispatch(NotificationType::ShowView, params);
    } catch (const std::exception& e) {
        Engine::Log::Error("[GameController] The view could not be shown: {}", e.what());
    }
}
