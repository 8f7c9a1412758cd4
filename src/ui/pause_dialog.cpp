/*
 * Lets the player change options, restart the level or leave the pause. InitWithData copies the
 * stored options into the toggles and only then lets the toggle handlers act; each of them reports
 * the change and then stores it. A restart takes two steps: the confirm dialog gets
 * _confirmRestartHandler, and its answer comes back to ConfirmRestartHandler. The restart and the
 * level cheat check CloseStarted first, so neither acts on a dialog that is already closing.
 */
#include "ui/pause_dialog.h"

#include "game/level_controller.h"
#include "integration/analytics/i_analytics_service.h"
#include "ui/view_closing.h"
#include "ui/view_services.h"

#include "core/notifications/notification_params.h"
#include "core/services/i_game_options_service.h"
#include "core/services/i_social_service.h"
#include "core/settings/application_settings.h"

#include "engine/log.h"
#include "engine/url_opener.h"
#include "engine/world.h"
#include "sdk/ads/house_ads_sdk.h"

namespace UI {

using Core::Notifications::NotificationType;
using Core::Notifications::ShowViewNotificationParams;
using Orbel::Client::Integration::Runtime::Analytics::AnalyticType;
using Orbel::Client::Integration::Runtime::Analytics::EventParams;

void PauseDialog::DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const
{
    BaseViewController::DeclareInjections(inject);
    inject.Field(&PauseDialog::_gameOptionsService);
    inject.Field(&PauseDialog::_socialService);
    inject.Field(&PauseDialog::_applicationSettings);
}

void PauseDialog::OnAppInitialized()
{
    // Not the base step: no clip set-up and no automatic click on the dialog's controls.
    DIBehaviour::OnAppInitialized();  // NOLINT(bugprone-parent-virtual-call): skips the base view's set-up on purpose
    IgnoreTapsWhileClosing(*this);
    const bool production = _applicationSettings && _applicationSettings->production;
    if (Engine::GameObject* row = developerButtons.Get()) row->SetActive(!production);
}

void PauseDialog::InitWithData(const std::any& data)
{
    BaseViewController::InitWithData(data);
    if (_gameOptionsService) {
        // Set without notifying: otherwise loading the stored values could come back through the
        // toggle handlers as changes made by the player.
        if (CustomToggle* t = soundToggle.Get()) t->SetIsOnWithoutNotify(_gameOptionsService->Sound());
        if (CustomToggle* t = musicToggle.Get()) t->SetIsOnWithoutNotify(_gameOptionsService->Music());
        if (CustomToggle* t = vibrationToggle.Get()) t->SetIsOnWithoutNotify(_gameOptionsService->Vibration());
    }
    Engine::WeakRef<PauseDialog> self(this);
    // The confirm dialog may keep this handler longer than the pause dialog lives, so it holds the
    // dialog weakly and does nothing once that is gone.
    _confirmRestartHandler = [self](bool result) {
        if (PauseDialog* dialog = self.Get()) dialog->ConfirmRestartHandler(result);
    };
    _isInited = true;
}

void PauseDialog::Report(const std::string& action)
{
    // No analytics service means no event; the callers go on with their action either way.
    auto* analytics = ViewServices::Analytics();
    if (!analytics) return;
    EventParams params = EventParams::object();
    params[ACTION_KEY] = action;
    analytics->CustomEvent(EVENT_NAME, params, false, AnalyticType::AppMetrica);
}

void PauseDialog::OnSoundToggleChanged(bool value)
{
    // A toggle change before InitWithData has finished is not taken as the player's, and is
    // neither reported nor stored. The music and vibration handlers keep the same rule.
    if (!_isInited) return;
    Report(value ? "sound_on" : "sound_off");
    if (_gameOptionsService) _gameOptionsService->SetSound(value);
}

void PauseDialog::OnMusicToggleChanged(bool value)
{
    if (!_isInited) return;
    Report(value ? "music_on" : "music_off");
    if (_gameOptionsService) _gameOptionsService->SetMusic(value);
}

void PauseDialog::OnVibrationToggleChanged(bool value)
{
    if (!_isInited) return;
    Report(value ? "vibration_on" : "vibration_off");
    if (_gameOptionsService) _gameOptionsService->SetVibration(value);
}

void PauseDialog::OnRestartButtonClick()
{
    if (CloseStarted()) return;
    Dispatch(NotificationType::ShowView,
        ShowViewNotificationParams::Get(ViewName::ConfirmDialog, ViewCreationOptions::None, _confirmRestartHandler));
}

void PauseDialog::ConfirmRestartHandler(bool result)
{
    // Closing is checked again here because the pause dialog may have begun to close while the
    // question was open.
    if (!result || CloseStarted()) return;
    Report("restart_level");
    CloseDialog(false);
    Dispatch(NotificationType::LoadLevel);
}

void PauseDialog::OnLeaderboardButtonClick()
{
    // The press is reported even when there is no social service to show the board.
    Report("leaders_board");
    if (_socialService) _socialService->ShowLeaderBoard();
}

void PauseDialog::OnPolicyButtonClick()
{
    Report("privacy_policy");
    // No settings and an empty address end the same way: the press has been reported, but nothing
    // is opened.
    const std::string address = _applicationSettings ? _applicationSettings->privacyPolicyUrl : std::string();
    if (address.empty()) {
        Engine::Log::Warning("[PauseDialog] No privacy-policy address in the application settings");
        return;
    }
    Engine::UrlOpener::Open(address);
}

void PauseDialog::OnBackButtonClick() { CloseDialog(false); }

void PauseDialog::OnAccessibilityButtonClick()
{
    Dispatch(Core::Notifications::NotificationType::ShowView,
        Core::Notifications::ShowViewNotificationParams::Get(ViewName::AccessibilityDialog));
}

void PauseDialog::OnMediationDebuggerClick() { Sdk::Ads::HouseAdsSdk::Shared().ShowMediationDebugger(); }

void PauseDialog::OnCheatCompleteLevelClick()
{
    if (CloseStarted()) return;
    // The dialog closes before the level is looked up, so it also closes when no level is running.
    CloseDialog(false);
    LevelController* level = Engine::World::Current().FindObjectOfType<LevelController>();
    if (!level) {
        Engine::Log::Warning("[PauseDialog] No running level to complete");
        return;
    }
    level->CheatCompleteLevel();
}

}  // namespace UI
