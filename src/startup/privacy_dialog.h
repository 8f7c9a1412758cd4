#pragma once
// The privacy-consent dialog of the first launch. It offers no decline: the accept button
// records the consent (IsGdprApplied, persisted), announces PrivacyDialogClosed and only then
// closes with its animation. The terms and privacy links both open the privacy-policy page
// from the application settings in the system browser. It takes no data.

#include "ui/base_view_controller.h"

#include "engine/button.h"

namespace Core::Services {
class IPlayerDataService;
}
namespace Core::Settings {
class ApplicationSettings;
}

namespace UI {

class PrivacyDialog final : public BaseViewController {
public:
    void OnAcceptClick();
    void OnTermsClick();
    void OnPrivacyClick();

    void OnAppInitialized() override;

    // Authored in the template.
    Engine::WeakRef<Engine::Button> acceptButton;
    Engine::WeakRef<Engine::Button> termsButton;
    Engine::WeakRef<Engine::Button> privacyButton;

protected:
    void DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const override;

private:
    void OpenPrivacyPolicy();

    Core::Services::IPlayerDataService* _playerDataService = nullptr;
    Core::Settings::ApplicationSettings* _applicationSettings = nullptr;
    bool _accepted = false;
};

}  // namespace UI
