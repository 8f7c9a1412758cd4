/*
 * Runs the choice between reviving and restarting after a lost run. InitWithData shows either the
 * restart panel or the revive panel with Timer_co counting down, and the end of the countdown
 * swaps the panels. The revive goes to the ads service and comes back through OnRewardReceived;
 * the other buttons go to OnNoButtonClick. Whichever of these two comes first sets _answered, and
 * the other then does nothing. RingMarker separately places a marker on a circle from its node's
 * rotation.
 */
#include "ui/lose_dialog.h"

#include "integration/ads/i_ads_service.h"
#include "ui/view_bindings.h"
#include "ui/view_closing.h"
#include "ui/view_services.h"

#include "core/notifications/notification_params.h"
#include "core/services/i_player_data_service.h"

#include "engine/log.h"
#include "engine/time.h"
#include "engine/world.h"

#include <cmath>
#include <string>

namespace UI {

using Core::Notifications::NotificationType;

namespace {

// One listener per ads service for the whole run: it tells the open lose dialog, if any, that the
// rewarded video it asked for did not display.
void ListenForDisplayFailures(Orbel::Client::Integration::Runtime::Ads::IAdsService& ads)
{
    // Remembers the service already listened to; without it each press of the revive button would
    // add one more listener.
    static Orbel::Client::Integration::Runtime::Ads::IAdsService* listening = nullptr;
    if (listening == &ads) return;
    listening = &ads;
    // The listener is added to the handler already set, so that one keeps working. It captures no
    // dialog and looks one up when a failure comes, since it can outlive the dialog that installed
    // it.
    ads.SetOnVideoAdsDisplayFailed(
        ads.OnVideoAdsDisplayFailed() + [](const std::string& adType, const std::string& placement, int) {
            if (adType != "rewarded" || placement != LoseDialog::REVIVE_PLACEMENT || !Engine::World::HasCurrent())
                return;
            if (LoseDialog* dialog = Engine::World::Current().FindObjectOfType<LoseDialog>())
                dialog->OnVideoDisplayFailed();
        });
}

}  // namespace

void LoseDialog::DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const
{
    BaseViewController::DeclareInjections(inject);
    inject.Field(&LoseDialog::_playerDataService);
}

void LoseDialog::OnAppInitialized()
{
    BaseViewController::OnAppInitialized();
    IgnoreTapsWhileClosing(*this);
    BindClick(reviveButton.Get(), this, &LoseDialog::OnReviveButtonClick);
    BindClick(noThanksButton.Get(), this, &LoseDialog::OnNoButtonClick);
    BindClick(restartButton.Get(), this, &LoseDialog::OnNoButtonClick);
}

void LoseDialog::InitWithData(const std::any& data)
{
    BaseViewController::InitWithData(data);
    // Null when the data is empty or not a bool; that counts as not yet revived.
    const bool* revived = std::any_cast<bool>(&data);
    if (!revived) Engine::Log::Warning("[LoseDialog] Opened without the run's revive state; offering the revive");
    if (revived && *revived) {
        ShowPanel(false);
        return;
    }
    ShowPanel(true);
    StartCoroutine(Timer_co());
}

void LoseDialog::ShowPanel(bool revive)
{
    if (Engine::GameObject* panel = _revivePanel.Get()) panel->SetActive(revive);
    if (Engine::GameObject* panel = _restartPanel.Get()) panel->SetActive(!revive);
}

Engine::Routine LoseDialog::Timer_co()
{
    // Held in the coroutine's own frame, so it can be tested after a wait even when the dialog is
    // gone. The lambdas below use the dialog directly and must not run before that test.
    Engine::WeakRef<LoseDialog> self(this);
    _timerRunning = true;
    auto setText = [this](const std::string& text) {
        if (Engine::Label* label = _timerText.Get()) label->SetText(text);
    };
    auto setFill = [this](float fill) {
        if (Engine::Image* ring = _circleTimer.Get()) ring->fillAmount = fill;
    };
    // Halves round to the even neighbour, as the countdown's first figure is defined.
    setText(std::to_string(static_cast<long>(std::nearbyint(_timeToDecide))));
    setFill(1);
    if (Engine::GameObject* corner = _staticCorner.Get()) corner->SetActive(true);
    if (Engine::RectTransform* corner = _dynamicCorner.Get()) {
        corner->GetGameObject().SetActive(true);
        corner->GetTransform().SetLocalRotation(0);
    }
    const double start = Engine::Time::RealtimeSinceStartupAsDouble();
    const double length = std::max(0.0f, _timeToDecide);
    for (;;) {
        const double now = Engine::Time::RealtimeSinceStartupAsDouble();
        // Tested before the division below, so a length of zero ends the countdown at once and
        // nothing is divided by zero.
        if (now >= start + length) break;
        // At 1.25 s of 5, f is 0.75: the ring is three quarters full, the corner stands at -90
        // degrees and the text is ceil(3.75) = 4. Rounding up keeps 0 off the label until the time
        // is over.
        const float f = static_cast<float>(1.0 - (now - start) / length);
        setFill(f);
        if (Engine::RectTransform* corner = _dynamicCorner.Get())
            corner->GetTransform().SetLocalRotation(-360 * (1 - f));
        setText(std::to_string(static_cast<long>(std::ceil(f * _timeToDecide))));
        co_await Engine::NextFrame{};
        if (!self) co_return;
    }
    setText("0");
    setFill(0);
    if (Engine::GameObject* corner = _staticCorner.Get()) corner->SetActive(false);
    if (Engine::RectTransform* corner = _dynamicCorner.Get()) corner->GetGameObject().SetActive(false);
    _timerRunning = false;
    OnTimerEnd();
}

void LoseDialog::OnTimerEnd() { ShowPanel(false); }

void LoseDialog::OnReviveButtonClick()
{
    // The offer ends with the countdown (or never came, after a revive).
    Engine::GameObject* offer = _revivePanel.Get();
    // A hidden revive panel blocks the press; a panel that does not exist does not.
    if (_answered || (offer && !offer->ActiveSelf())) return;
    auto* ads = ViewServices::Ads();
    if (!ads) {
        Engine::Log::Warning("[LoseDialog] No ads service: the revive video cannot be shown");
        if (Engine::GameObject* note = videoNotReady.Get()) note->SetActive(true);
        return;
    }
    ListenForDisplayFailures(*ads);
    Engine::WeakRef<LoseDialog> self(this);
    // _answered stays false here, so after a failed try the button can be pressed again while the
    // offer stands. A failure that comes after this call returns arrives through
    // OnVideoDisplayFailed.
    const bool showing = ads->ShowVideo(
        true, REVIVE_PLACEMENT,
        [self] {
            if (LoseDialog* dialog = self.Get(); dialog && !dialog->IsDestroyed()) dialog->OnRewardReceived();
        },
        false);
    if (Engine::GameObject* note = videoNotReady.Get()) note->SetActive(!showing);
}

void LoseDialog::OnVideoDisplayFailed()
{
    if (_answered) return;
    if (Engine::GameObject* note = videoNotReady.Get()) note->SetActive(true);
}

void LoseDialog::OnRewardReceived()
{
    // One answer per dialog: a reward after the restart was chosen, or a second one, is ignored.
    if (_answered) return;
    // Set before closing and dispatching, so a call back into the dialog from either one finds the
    // answer already given.
    _answered = true;
    CloseDialog(false);
    Dispatch(NotificationType::OnRevive);
}

void LoseDialog::OnNoButtonClick()
{
    if (_answered) return;
    _answered = true;
    CloseDialog(false);
    Dispatch(NotificationType::LevelFailed);
    Dispatch(NotificationType::LoadLevel);
}

void RingMarker::LateUpdate()
{
    Engine::RectTransform* marker = cap.Get();
    if (!marker) return;
    // At -90 degrees the sine is -1 and the cosine 0, so with radius 84 the marker sits at (84,
    // 0), a quarter turn clockwise from the top.
    const float radians = GetTransform().LocalRotation() * Engine::Mathf::PI / 180;
    // Positive rotation turns anticlockwise, so the marker moves to the left of the top first.
    marker->anchoredPosition = {-std::sin(radians) * radius, std::cos(radians) * radius};
}

}  // namespace UI
