#pragma once
// Gathers the authored settings assets, supplies a default object for any kind that is missing,
// and publishes the six as ActiveSettings, in this order: ApplicationSettings, GameSettings,
// UiSystemSettings, GameAudioSettings, LocalNotificationSettings, SoundSettings.
//
// `allSettings` lists asset paths relative to the assets folder. Each asset is a JSON object
// whose "type" names its kind ("GameSettings", "UiSystemSettingsAsset", ...) followed by the
// kind's fields. A missing or damaged asset logs one line naming the file and is left out, so
// its kind falls back to the defaults.

#include "core/settings/application_settings.h"
#include "core/settings/game_audio_settings.h"
#include "core/settings/game_settings.h"
#include "core/settings/local_notification_settings.h"
#include "core/settings/sound_settings.h"
#include "core/settings/ui_system_settings.h"

#include "engine/component.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Core::Settings {

class SettingsContainer final : public Engine::Component {
public:
    void Awake() override;

    // Loads `allSettings` and fills every kind; called once by App at start-up.
    void FinalizeSettings();
    // Fills every kind with a new default object.
    void CreateDefault();

    const std::vector<ISettings*>& ActiveSettings() const { return _activeSettings; }
    ApplicationSettings* AppSettings() const { return _appSettings.get(); }
    Settings::GameSettings* GameSettings() const { return _gameSettings.get(); }
    Settings::UiSystemSettings* UiSystemSettings() const { return _uiSystemSettings.get(); }
    Settings::GameAudioSettings* GameAudioSettings() const { return _gameAudioSettings.get(); }
    Settings::LocalNotificationSettings* LocalNotificationSettings() const { return _localNotificationSettings.get(); }
    Settings::SoundSettings* SoundSettings() const { return _soundSettings.get(); }

    // Authored: the settings assets, by path. Absent and empty mean the same: all defaults.
    std::optional<std::vector<std::string>> allSettings;

private:
    void Publish();

    std::shared_ptr<ApplicationSettings> _appSettings;
    std::shared_ptr<Settings::GameSettings> _gameSettings;
    std::shared_ptr<Settings::UiSystemSettings> _uiSystemSettings;
    std::shared_ptr<Settings::GameAudioSettings> _gameAudioSettings;
    std::shared_ptr<Settings::LocalNotificationSettings> _localNotificationSettings;
    std::shared_ptr<Settings::SoundSettings> _soundSettings;
    std::vector<ISettings*> _activeSettings;
};

}  // namespace Core::Settings
