/*
 * Takes the player's consent and opens the policy page on request. OnAppInitialized connects three
 * buttons to their handlers; accepting runs once, passing the consent to the player data service,
 * then dispatching the notification, then starting the close. Both links share one method that
 * reads the address from the injected settings at the time of the tap.
 */
#include "startup/privacy_dialog.h"

#include "core/services/i_player_data_service.h"
#include "core/settings/application_settings.h"

#include "engine/button.h"
#include "engine/log.h"
#include "engine/url_opener.h"

namespace UI {

using Core::Notifications::NotificationType;

void PrivacyDialog::DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const
{
    BaseViewController::DeclareInjections(inject);
    inject.Field(&PrivacyDialog::_playerDataService);
    inject.Field(&PrivacyDialog::_applicationSettings);
}

void PrivacyDialog::OnAppInitialized()
{
    BaseViewController::OnAppInitialized();
    Engine::WeakRef<PrivacyDialog> self(this);
    // The member pointer picks the handler for each button, and the weak reference turns late
    // clicks into no-ops. A button missing from the template is skipped.
    auto bind = [self](const Engine::WeakRef<Engine::Button>& button, void (PrivacyDialog::*handler)()) {
        if (Engine::Button* b = button.Get())
            b->onClick.AddListener([self, handler] {
                if (PrivacyDialog* dialog = self.Get()) (dialog->*handler)();
            });
    };
    bind(acceptButton, &PrivacyDialog::OnAcceptClick);
    bind(termsButton, &PrivacyDialog::OnTermsClick);
    bind(privacyButton, &PrivacyDialog::OnPrivacyClick);
}

void PrivacyDialog::OnAcceptClick()
{
    // A second tap while the dialog closes must not announce the consent again.
    if (_accepted) return;
    _accepted = true;
    // Set before the dispatch, so a listener to the notification runs after the consent has been
    // handed over.
    if (_playerDataService) _playerDataService->SetIsGdprApplied(true);
    Dispatch(NotificationType::PrivacyDialogClosed);
    CloseDialog(false);
}

void PrivacyDialog::OnTermsClick() { OpenPrivacyPolicy(); }

void PrivacyDialog::OnPrivacyClick() { OpenPrivacyPolicy(); }

void PrivacyDialog::OpenPrivacyPolicy()
{
    // Missing settings and an unset address take the same path: a warning, and no browser.
    const std::string address = _applicationSettings ? _applicationSettings->privacyPolicyUrl : std::string();
    if (address.empty()) {
        Engine::Log::Warning("[PrivacyDialog] No privacy-policy address in the application settings");
        return;
    }
    Engine::UrlOpener::Open(address);
}

}  // namespace UI
