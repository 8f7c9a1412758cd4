#pragma once
// The no-connection notice. Its data is a callback taking a bool: the close button and a tap
// on the shroud report a rejected pop-up and call it with false, the retry button reports an
// accepted one and calls it with true; each closes the dialog with its animation first. Nothing
// in the game opens it yet: a ShowView for ViewName::NoInternet does.

#include "ui/base_view_controller.h"

#include "engine/button.h"

#include <functional>

namespace Orbel::Client::Integration::Runtime::Analytics {
class IAnalyticsService;
}

namespace UI {

class NoInternetDialog : public BaseViewController {
public:
    using Callback = std::function<void(bool)>;

    // Authored in the template.
    Engine::WeakRef<Engine::Button> closeButton;
    Engine::WeakRef<Engine::Button> retryButton;

    // `data` holds a NoInternetDialog::Callback, or nothing.
    void InitWithData(const std::any& data) override;
    void OnShroudClicked() override;
    void OnCloseButtonClick();
    void OnRetryButtonClick();

    void OnAppInitialized() override;

protected:
    // Where the pop-up is reported: the integration layer's analytics service.
    virtual Orbel::Client::Integration::Runtime::Analytics::IAnalyticsService* AnalyticsService() const;

private:
    void Answer(bool retry);

    Callback _callback;
};

}  // namespace UI
