/*
 * Turns star taps into a zero-based choice and ends the dialog in one of three ways: the rate
 * button, the exit button or a tap on the shroud. InitWithData clears the choice, OnStarClick
 * records and draws it, and OnRateUsClick reads it. The three endings share `_answered`, so
 * whichever comes first makes the single analytics report and later ones return early.
 */
#include "ui/rate_us_dialog.h"

#include "integration/analytics/i_analytics_service.h"
#include "ui/view_bindings.h"
#include "ui/view_closing.h"
#include "ui/view_services.h"
#include "utility/time_utils.h"

#include "core/services/i_player_data_service.h"

#include "engine/device_info.h"
#include "engine/url_opener.h"

namespace UI {

using Core::Notifications::NotificationType;
using Orbel::Client::Integration::Runtime::Analytics::AnalyticType;

void RateUsDialog::DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const
{
    BaseViewController::DeclareInjections(inject);
    inject.Field(&RateUsDialog::_playerDataService);
}

void RateUsDialog::OnAppInitialized()
{
    BaseViewController::OnAppInitialized();
    IgnoreTapsWhileClosing(*this);
    for (std::size_t i = 0; i < starButtons.size(); ++i)
        BindClick(starButtons[i].Get(), this, &RateUsDialog::OnStarClick, static_cast<int>(i));
    if (Engine::GameObject* rate = buttonRate.Get())
        BindClick(rate->GetComponent<Engine::Button>(), this, &RateUsDialog::OnRateUsClick);
    BindClick(exitButton.Get(), this, &RateUsDialog::OnExitClick);
}

void RateUsDialog::InitWithData(const std::any& data)
{
    BaseViewController::InitWithData(data);
    if (_playerDataService) {
        _playerDataService->SetIsNeedToShowRateUsDialog(false);
        _playerDataService->SetShowRateUsTimeStamp(Utility::TimeUtils::GetTimestamp("s"));
    }
    _currentRate = -1;
    // An index of -1 lights no star and swaps the rate button for its disabled look.
    OnStarClick(-1);
}

void RateUsDialog::OnStarClick(int starIndex)
{
    if (Engine::GameObject* rate = buttonRate.Get()) rate->SetActive(starIndex >= 0);
    if (Engine::GameObject* disabled = buttonRateDisabled.Get()) disabled->SetActive(starIndex < 0);
    _currentRate = starIndex;
    // The cast to int matters: compared as unsigned, -1 would become a huge value and light every
    // star. Index 2 lights stars 0, 1 and 2.
    for (std::size_t j = 0; j < stars.size(); ++j)
        if (Engine::GameObject* star = stars[j].Get()) star->SetActive(static_cast<int>(j) <= starIndex);
}

void RateUsDialog::Report(int rateResult)
{
    if (auto* analytics = ViewServices::Analytics()) analytics->RateUs(_reason, rateResult, AnalyticType::All);
}

void RateUsDialog::OnRateUsClick()
{
    if (_answered || _currentRate < 0) return;
    _answered = true;
    // The choice is zero-based, so index 2 is reported as 3; 0 is left to mean closed without
    // rating.
    Report(_currentRate + 1);
    if (_playerDataService) _playerDataService->SetIsGameRated(true);
    StartCoroutine(RedirectWithDelay());
    CloseDialog(false);
}

Engine::Routine RateUsDialog::RedirectWithDelay()
{
    // Copied before the wait, so the resumed routine does not read a field of the closing dialog.
    // Only index 4, the fifth star, passes the test below.
    const int rate = _currentRate;
    co_await Engine::NextFrame{};
    if (rate > 3) RedirectToStore();
}

void RateUsDialog::RedirectToStore()
{
    Engine::UrlOpener::Open(std::string(STORE_ADDRESS_PREFIX) + Engine::DeviceInfo::PackageIdentifier());
}

void RateUsDialog::OnExitClick()
{
    if (_answered) return;
    _answered = true;
    Report(0);
    CloseDialog(false);
}

void RateUsDialog::OnShroudClicked()
{
    if (_answered) return;
    _answered = true;
    Report(0);
    // The base class handles the tap from here, so there is no CloseDialog call as in OnExitClick.
    BaseViewController::OnShroudClicked();
}

void RateUsDialog::OnClosedInternal()
{
    Dispatch(NotificationType::RateUsDialogClosed);
    BaseViewController::OnClosedInternal();
}

}  // namespace UI
