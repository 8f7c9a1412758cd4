/*
 * Builds the set of settings objects the game runs with, from the listed asset paths or from
 * defaults. FinalizeSettings loads the assets into a local list, picks one per kind by exact
 * class, and fills the gaps with default objects. Both it and CreateDefault finish with Publish,
 * which exposes the objects as one list of plain pointers.
 */
#include "core/settings/settings_container.h"

#include "core/settings/settings_reader.h"

#include "engine/game_object.h"

namespace Core::Settings {
namespace {

// The first loaded asset whose class is exactly T (a subclass does not match).
template <class T> T* FirstOfKind(const std::vector<std::unique_ptr<Attributes::Injectable>>& assets)
{
    for (const auto& asset : assets)
        if (asset && typeid(*asset) == typeid(T)) return static_cast<T*>(asset.get());
    return nullptr;
}

// Moves ownership out of the list, leaving a null slot that later searches skip through their null
// check. If a kind is listed twice the first one wins, and the other is freed with the list.
template <class T> std::shared_ptr<T> TakeOrDefault(std::vector<std::unique_ptr<Attributes::Injectable>>& assets)
{
    for (auto& asset : assets)
        if (asset && typeid(*asset) == typeid(T)) return std::shared_ptr<T>(static_cast<T*>(asset.release()));
    return std::make_shared<T>();
}

}  // namespace

// Keeps the container's object, and the settings it owns, alive across scene loads.
void SettingsContainer::Awake() { GetGameObject().DontDestroyOnLoad(); }

void SettingsContainer::FinalizeSettings()
{
    if (!allSettings || allSettings->empty()) {
        CreateDefault();
        return;
    }
    std::vector<std::unique_ptr<Attributes::Injectable>> assets;
    for (const std::string& path : *allSettings) assets.push_back(SettingsReader::LoadAsset(path));

    _appSettings = TakeOrDefault<ApplicationSettings>(assets);
    _gameSettings = TakeOrDefault<Settings::GameSettings>(assets);
    // The UI settings sit inside a wrapper asset, so their data is moved into a new object and the
    // wrapper is freed with the list.
    if (UiSystemSettingsAsset* ui = FirstOfKind<UiSystemSettingsAsset>(assets))
        _uiSystemSettings = std::make_shared<Settings::UiSystemSettings>(std::move(ui->data));
    else
        _uiSystemSettings = std::make_shared<Settings::UiSystemSettings>();
    _gameAudioSettings = TakeOrDefault<Settings::GameAudioSettings>(assets);
    _localNotificationSettings = TakeOrDefault<Settings::LocalNotificationSettings>(assets);
    _soundSettings = TakeOrDefault<Settings::SoundSettings>(assets);
    Publish();
}

void SettingsContainer::CreateDefault()
{
    _appSettings = std::make_shared<ApplicationSettings>();
    _gameSettings = std::make_shared<Settings::GameSettings>();
    _uiSystemSettings = std::make_shared<Settings::UiSystemSettings>();
    _gameAudioSettings = std::make_shared<Settings::GameAudioSettings>();
    _localNotificationSettings = std::make_shared<Settings::LocalNotificationSettings>();
    _soundSettings = std::make_shared<Settings::SoundSettings>();
    Publish();
}

// The list holds bare pointers owned by the members above, so it has to be rebuilt whenever one of
// those is replaced.
void SettingsContainer::Publish()
{
    _activeSettings = {_appSettings.get(), _gameSettings.get(), _uiSystemSettings.get(), _gameAudioSettings.get(),
        _localNotificationSettings.get(), _soundSettings.get()};
}

}  // namespace Core::Settings
