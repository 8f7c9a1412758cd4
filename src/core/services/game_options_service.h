#pragma once
// The game options, persisted as one JSON text and forced to disk after every change. When it
// runs, the stored switches are loaded (a fresh store gets all three on, saved at once) and
// re-applied through the setters, Sound, Music, Vibration, so the audio services, which run
// before it, start in the stored state.
//
// A stored text that is not the options' JSON, or that lacks a member, logs one error and is
// copied to a file in the data folder (see DamagedPreferenceCopy); the members that could be read
// are kept, the rest are on, and the repaired options are saved.

#include "core/attributes/injection_alias.h"
#include "core/services/game_options.h"
#include "core/services/i_game_options_service.h"
#include "core/services/service.h"

#include <memory>

namespace Core::Settings {
class GameAudioSettings;
}

namespace Core::Services {

class IPreferencesService;

class GameOptionsService final : public Service, public IGameOptionsService {
    CORE_INJECTION_ALIAS(IGameOptionsService)

public:
    bool Sound() override { return GameOptionsObject().Sound; }
    void SetSound(bool value) override;
    bool Music() override { return GameOptionsObject().Music; }
    void SetMusic(bool value) override;
    bool Vibration() override { return GameOptionsObject().Vibration; }
    void SetVibration(bool value) override;

    // The current record; reading it before one exists makes one with every switch on.
    Data::GameOptions& GameOptionsObject();
    void SetGameOptionsObject(const Data::GameOptions& options)
    {
        _gameOptions = std::make_unique<Data::GameOptions>(options);
    }

    void Run() override;
    // Loads the stored options (defaults when none) and applies them through the setters, as at
    // start-up: after the saved data is reset, the session follows the store.
    void ReloadSettings();
    // Writes the options under "game_options" and forces the store to disk.
    void SaveSettings();
    void LoadSettings();

    // 20 × log10(linear) for linear > 0, else -144.
    static float LinearToDecibel(float linear);

    void DeclareInjections(Attributes::InjectionDeclaration& inject) const override;

private:
    Settings::GameAudioSettings* _gameAudioSettings = nullptr;
    IPreferencesService* _preferencesService = nullptr;
    std::unique_ptr<Data::GameOptions> _gameOptions;
};

}  // namespace Core::Services
