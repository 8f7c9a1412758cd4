/*
 * Funnels both buttons and the shroud into one bool answer for whoever opened the dialog.
 * OnAppInitialized wires the buttons and InitWithData keeps the caller's callback. The tap
 * handlers then meet in Answer, which reports the pop-up, starts the close and calls the callback
 * last. InitWithData has to run before the first tap, or there is no callback to call.
 */
#include "startup/no_internet_dialog.h"

#include "integration/analytics/i_analytics_service.h"
#include "integration/subsystem/integration_subsystem.h"

#include "engine/button.h"
#include "engine/log.h"

namespace UI {

namespace Integration = Orbel::Client::Integration::Runtime;

Integration::Analytics::IAnalyticsService* NoInternetDialog::AnalyticsService() const
{
    // Without an integration subsystem this gives null; Answer then skips the report but still
    // closes and calls back.
    auto* integration = Integration::Subsystem::IntegrationSubsystem::Instance();
    return integration ? integration->AnalyticsService() : nullptr;
}

void NoInternetDialog::OnAppInitialized()
{
    BaseViewController::OnAppInitialized();
    // The listeners hold a weak reference, so a click that arrives after the dialog is gone does
    // nothing.
    Engine::WeakRef<NoInternetDialog> self(this);
    if (Engine::Button* b = closeButton.Get())
        b->onClick.AddListener([self] {
            if (NoInternetDialog* dialog = self.Get()) dialog->OnCloseButtonClick();
        });
    if (Engine::Button* b = retryButton.Get())
        b->onClick.AddListener([self] {
            if (NoInternetDialog* dialog = self.Get()) dialog->OnRetryButtonClick();
        });
}

void NoInternetDialog::InitWithData(const std::any& data)
{
    BaseViewController::InitWithData(data);
    if (!data.has_value()) return;
    // The pointer form of any_cast gives null on a mismatch instead of throwing. The type must
    // match exactly: a bare lambda not wrapped in Callback ends in the error branch.
    if (const Callback* callback = std::any_cast<Callback>(&data))
        _callback = *callback;
    else
        Engine::Log::Error("[NoInternetDialog] Its data is not a callback taking a bool; the answer goes nowhere");
}

void NoInternetDialog::OnShroudClicked() { OnCloseButtonClick(); }

void NoInternetDialog::OnCloseButtonClick() { Answer(false); }

void NoInternetDialog::OnRetryButtonClick() { Answer(true); }

void NoInternetDialog::Answer(bool retry)
{
    // One answer per dialog: taps while it closes are ignored.
    if (CloseStarted()) return;
    if (auto* analytics = AnalyticsService()) {
        Integration::Analytics::EventParams parameters
            = {{"pop_up_id", ""}, {"show_reason", "no_connection"}, {"result", retry ? "accept" : "reject"}};
        analytics->CustomEvent("pop_up", parameters, false, Integration::Analytics::AnalyticType::AppMetrica);
    }
    CloseDialog(false);
    // The call goes through a local copy, so the function object stays alive even if the callback
    // destroys this dialog.
    Callback callback = _callback;
    if (callback) callback(retry);
}

}  // namespace UI
