#pragma once
// The pause dialog, opened from the game screen: the sound, music and vibration switches, a
// restart behind a yes/no confirmation, the leaderboard, the privacy-policy page and back; each
// use is reported as a "pause_button" event. A link opens the accessibility page (its use is not
// reported). Development builds add the mediation debugger and an instant win of the level.
//
// Its creation step does nothing: the handlers are bound by its template, and its buttons make
// no click of their own.

#include "ui/base_view_controller.h"
#include "ui/custom_toggle.h"

#include "engine/button.h"

#include <functional>
#include <string>

namespace Core::Services {
class IGameOptionsService;
class ISocialService;
}  // namespace Core::Services
namespace Core::Settings {
class ApplicationSettings;
}

namespace UI {

class PauseDialog final : public BaseViewController {
public:
    static constexpr const char* EVENT_NAME = "pause_button";
    static constexpr const char* ACTION_KEY = "action_name";

    // Authored in the template.
    Engine::WeakRef<CustomToggle> soundToggle;
    Engine::WeakRef<CustomToggle> musicToggle;
    Engine::WeakRef<CustomToggle> vibrationToggle;
    // The developer buttons' row, shown only in development builds.
    Engine::WeakRef<Engine::GameObject> developerButtons;

    void InitWithData(const std::any& data) override;
    void OnBackButtonClick();
    void OnSoundToggleChanged(bool value);
    void OnMusicToggleChanged(bool value);
    void OnVibrationToggleChanged(bool value);
    void OnRestartButtonClick();
    void ConfirmRestartHandler(bool result);
    void OnLeaderboardButtonClick();
    void OnPolicyButtonClick();
    // Opens the accessibility page over the dialog (not reported).
    void OnAccessibilityButtonClick();
    void OnMediationDebuggerClick();
    void OnCheatCompleteLevelClick();

    void OnAppInitialized() override;

protected:
    void DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const override;

private:
    void Report(const std::string& action);

    Core::Services::IGameOptionsService* _gameOptionsService = nullptr;
    Core::Services::ISocialService* _socialService = nullptr;
    Core::Settings::ApplicationSettings* _applicationSettings = nullptr;
    bool _isInited = false;
    std::function<void(bool)> _confirmRestartHandler;
};

}  // namespace UI
