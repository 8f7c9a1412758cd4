/*
 * Backs the testers' page of the debug panel: buttons that shift saved clocks and counters, clear
 * saved data, switch the interface off and on, and open the ad debugger. The page ties itself to
 * one panel by a visibility handler and by its entry in the option registry, and its destructor
 * undoes both while that panel is alive. Edits of player data fetch the service through
 * PlayerData, then write between a changing and a changed event. The view asks Actions for the
 * buttons and runs the chosen one.
 */
#include "devtools/debug_panel_options.h"

#include "devtools/debug_panel.h"

#include "core/app.h"
#include "core/services/game_options_service.h"
#include "core/services/i_player_data_service.h"
#include "core/services/player_data_service.h"
#include "core/services/preferences_service.h"
#include "sdk/ads/house_ads_sdk.h"
#include "utility/convert.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/preference_store.h"

using Core::Services::IPlayerDataService;

DebugPanelOptions::DebugPanelOptions(DebugPanel& panel)
    : _panel(&panel)
{
    // The handler captures this page by address, so its id is kept and the destructor has to
    // remove it before the page goes.
    _visibilityHandler = panel.AddVisibilityChanged([this](bool visible) { OnPanelVisibilityChanged(visible); });
    OnPanelVisibilityChanged(true);
}

DebugPanelOptions::~DebugPanelOptions()
{
    // The panel may already be gone or replaced by another; then _panel is compared as an address
    // and not followed.
    if (DebugPanel::Instance() == _panel) {
        _panel->RemoveVisibilityChanged(_visibilityHandler);
        _panel->RemoveOptions(*this);
    }
}

DebugPanelOptions& DebugPanelOptions::CreateCurrent(DebugPanel& panel)
{
    // Reuse depends on the live panel still being the one the page was built for; otherwise the
    // page is rebuilt.
    if (_current && DebugPanel::Instance() == _current->_panel) return *_current;
    // Resetting first lets the old page unregister before the new one is constructed.
    _current.reset();
    _current = std::make_unique<DebugPanelOptions>(panel);
    panel.AddOptions(*_current);
    return *_current;
}

void DebugPanelOptions::DestroyCurrent() { _current.reset(); }

void DebugPanelOptions::OnPanelVisibilityChanged(bool visible)
{
    if (!visible) return;
    _playerDataService = Core::App::Get<IPlayerDataService>();
}

IPlayerDataService* DebugPanelOptions::PlayerData(std::string_view action)
{
    // The lookup at creation may have come before the service was registered, so an action tries
    // once more.
    if (!_playerDataService) _playerDataService = Core::App::Get<IPlayerDataService>();
    if (!_playerDataService) Engine::Log::Warning("[DebugPanelOptions] {0}: no player data service yet", action);
    return _playerDataService;
}

void DebugPanelOptions::NotifyChanging(std::string_view property)
{
    // The list is walked in place: a handler must not add or remove handlers while it runs.
    for (auto& handler : PropertyChanging)
        if (handler) handler(property);
}

void DebugPanelOptions::NotifyChanged(std::string_view property)
{
    for (auto& handler : PropertyChanged)
        if (handler) handler(property);
}

void DebugPanelOptions::HideAllUI()
{
    Engine::GameObject* root = Core::App::Instance ? Core::App::Instance->GameRoot() : nullptr;
    if (!root) {
        Engine::Log::Warning("[DebugPanelOptions] HideAllUI: there is no game root object");
        return;
    }
    root->SetActive(false);
}

void DebugPanelOptions::ShowAllUI()
{
    Engine::GameObject* root = Core::App::Instance ? Core::App::Instance->GameRoot() : nullptr;
    if (!root) {
        Engine::Log::Warning("[DebugPanelOptions] ShowAllUI: there is no game root object");
        return;
    }
    root->SetActive(true);
}

void DebugPanelOptions::AddLoginDay()
{
    if (IPlayerDataService* data = PlayerData("AddLoginDay")) {
        NotifyChanging("FirstLaunchTimeStamp");
        // With 1,700,000,000 stored, one press leaves 1,699,913,600; presses add up.
        data->SetFirstLaunchTimeStamp(data->FirstLaunchTimeStamp() - SECONDS_PER_DAY);
        NotifyChanged("FirstLaunchTimeStamp");
    }
}

void DebugPanelOptions::AddLoginSession()
{
    if (IPlayerDataService* data = PlayerData("AddLoginSession")) {
        NotifyChanging("SessionCount");
        data->SetSessionCount(Utility::Convert::SaturatingIncrement(data->SessionCount()));
        NotifyChanged("SessionCount");
    }
}

void DebugPanelOptions::AddRateUsDay()
{
    if (IPlayerDataService* data = PlayerData("AddRateUsDay")) {
        NotifyChanging("ShowRateUsTimeStamp");
        data->SetShowRateUsTimeStamp(data->ShowRateUsTimeStamp() - SECONDS_PER_DAY);
        NotifyChanged("ShowRateUsTimeStamp");
    }
}

// Sets the flag alone and leaves the time stamp as it was; AddRateUsDay moves that.
void DebugPanelOptions::ResetRateUsShow()
{
    if (IPlayerDataService* data = PlayerData("ResetRateUsShow")) {
        NotifyChanging("IsNeedToShowRateUsDialog");
        data->SetIsNeedToShowRateUsDialog(true);
        NotifyChanged("IsNeedToShowRateUsDialog");
    }
}

// The deletion must come before the two reloads, which would otherwise read the old values again.
// A service that is not registered has its reload skipped.
void DebugPanelOptions::ResetAllSavedData()
{
    NotifyChanging("SavedData");
    if (auto* preferences = Core::App::Get<Core::Services::PreferencesService>())
        preferences->DeleteAll();
    else
        Engine::PreferenceStore::Shared().DeleteAll();
    // The session's copies follow: the progress list and the options start over as on a fresh
    // install, so the next win or toggle does not write the old values back.
    if (auto* playerData = Core::App::Get<Core::Services::PlayerDataService>()) playerData->LoadPlayerData();
    if (auto* gameOptions = Core::App::Get<Core::Services::GameOptionsService>()) gameOptions->ReloadSettings();
    Engine::Log::Info("[DebugPanelOptions] Every saved value was deleted");
    NotifyChanged("SavedData");
}

void DebugPanelOptions::ShowMediationDebugger() { Sdk::Ads::HouseAdsSdk::Shared().ShowMediationDebugger(); }

// Actions of one category must stay next to each other, because the view starts a new heading
// whenever the category changes. The callbacks capture this page and must not outlive it.
std::vector<DebugAction> DebugPanelOptions::Actions()
{
    return {
        {"Interface", "Hide all UI", [this] { HideAllUI(); }},
        {"Interface", "Show all UI", [this] { ShowAllUI(); }},
        {"Player data", "Add login day", [this] { AddLoginDay(); }},
        {"Player data", "Add login session", [this] { AddLoginSession(); }},
        {"Rate us", "Add rate-us day", [this] { AddRateUsDay(); }},
        {"Rate us", "Reset rate-us show", [this] { ResetRateUsShow(); }},
        {"Saved data", "Reset all saved data", [this] { ResetAllSavedData(); }},
        {"Ads", "Show mediation debugger", [this] { ShowMediationDebugger(); }},
    };
}
