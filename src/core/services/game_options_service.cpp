/*
 * Holds the sound, music and vibration switches in one record in memory and mirrors it as JSON
 * text in the preference store. A setter changes the record, announces sound or music, then saves
 * the whole record. Loading replaces the record silently, so ReloadSettings sends the loaded
 * values back through the setters to reach listeners. Loading and saving both need the injected
 * preferences service.
 */
#include "core/services/game_options_service.h"

#include "core/services/accessibility_options.h"

#include "core/attributes/inject.h"
#include "core/services/damaged_preference_copy.h"
#include "core/services/i_preferences_service.h"
#include "core/services/preference_keys.h"
#include "core/settings/game_audio_settings.h"

#include <cmath>

namespace Core::Services {

using Data::GameOptions;
using Data::PreferenceKeys;
using Notifications::NotificationParams;
using Notifications::NotificationType;

void GameOptionsService::DeclareInjections(Attributes::InjectionDeclaration& inject) const
{
    Service::DeclareInjections(inject);
    inject.Field(&GameOptionsService::_gameAudioSettings);
    inject.Field(&GameOptionsService::_preferencesService);
}

GameOptions& GameOptionsService::GameOptionsObject()
{
    // Loading and SetGameOptionsObject replace this object, so a reference returned earlier must
    // not be kept across them.
    if (!_gameOptions) _gameOptions = std::make_unique<GameOptions>();
    return *_gameOptions;
}

void GameOptionsService::SetSound(bool value)
{
    // Set before the dispatch, so a listener that reads Sound() gets the new value.
    GameOptionsObject().Sound = value;
    Dispatch(NotificationType::ToggleSoundState, NotificationParams::Get(value));
    SaveSettings();
}

void GameOptionsService::SetMusic(bool value)
{
    GameOptionsObject().Music = value;
    Dispatch(NotificationType::ToggleMusicState, NotificationParams::Get(value));
    SaveSettings();
}

void GameOptionsService::SetVibration(bool value)
{
    GameOptionsObject().Vibration = value;
    SaveSettings();
}

void GameOptionsService::Run()
{
    Service::Run();
    ReloadSettings();
    // The player's text size applies from the first view on.
    if (_preferencesService) AccessibilityOptions::Read(*_preferencesService).Apply();
}

void GameOptionsService::ReloadSettings()
{
    LoadSettings();
    // A copy, so the three loaded values stay fixed while the setters write to the live record and
    // save it each time.
    const GameOptions stored = GameOptionsObject();
    SetSound(stored.Sound);
    SetMusic(stored.Music);
    SetVibration(stored.Vibration);
}

void GameOptionsService::SaveSettings()
{
    _preferencesService->SetString(PreferenceKeys::GAME_OPTIONS, Engine::Json::ToString(GameOptionsObject()));
    _preferencesService->Save();
}

void GameOptionsService::LoadSettings()
{
    if (!_preferencesService->HasKey(PreferenceKeys::GAME_OPTIONS)) {
        _gameOptions = std::make_unique<GameOptions>();
        SaveSettings();
        return;
    }
    const std::string text = _preferencesService->GetString(PreferenceKeys::GAME_OPTIONS, "");
    std::string error;
    std::optional<GameOptions> stored = Engine::Json::FromString<GameOptions>(text, &error);
    if (stored) {
        // Every member must be there: a missing one is as damaged as a wrong one, even though the
        // rest can still be used.
        nlohmann::ordered_json members = nlohmann::ordered_json::parse(text, nullptr, false);
        // Stops at the first absent name: {"Sound":false} gives "no Music", and Sound stays false
        // while the other two are on.
        for (const char* name : {"Sound", "Music", "Vibration"}) {
            if (!members.is_object() || !members.contains(name)) {
                error = std::string("no ") + name;
                break;
            }
        }
        if (error.empty()) {
            _gameOptions = std::make_unique<GameOptions>(*stored);
            return;
        }
    }
    // Must come before SaveSettings, which overwrites the damaged text in the store.
    auto copy = DamagedPreferenceCopy::Keep(PreferenceKeys::GAME_OPTIONS, text);
    LogError("Stored \"{0}\" is damaged ({1}); the missing options are on. The damaged text is kept in {2}",
        PreferenceKeys::GAME_OPTIONS, error, copy ? copy->string() : std::string("no file (it could not be written)"));
    _gameOptions = std::make_unique<GameOptions>(stored.value_or(GameOptions{}));
    SaveSettings();
}

// 1 gives 0 dB, 0.5 about -6 and 0.1 gives -20; zero and negatives skip log10, which has no finite
// result for them.
float GameOptionsService::LinearToDecibel(float linear) { return linear > 0 ? 20.0f * std::log10(linear) : -144.0f; }

}  // namespace Core::Services
