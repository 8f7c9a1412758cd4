/*
 * Shows the numbers of a finished run and turns the player's answer into one call on the current
 * climb. InitWithData fills the labels and decides whether the revive button is there; the buttons
 * bound in OnAppInitialized lead to the answers. Revive, retry and levels share _answered: the
 * first to arrive sets it, closes the dialog and calls the climb, and later ones return at once. A
 * revive needs a video first, so it is the reward callback that answers, not the tap.
 */
#include "ui/climb_result_dialog.h"

#include "game/climb_controller.h"
#include "integration/ads/i_ads_service.h"
#include "ui/localized_item_formatable.h"
#include "ui/lose_dialog.h"
#include "ui/view_bindings.h"
#include "ui/view_closing.h"
#include "ui/view_services.h"

#include "engine/log.h"
#include "engine/time.h"

#include <fmt/format.h>

namespace UI {

namespace {

// The burst's turn, degrees per real second (it turns while the game is paused).
constexpr float BURST_TURN_SPEED = 30;

void ShowMetres(LocalizedItemFormatable* label, int metres)
{
    if (label) label->FormatLocalizedText("", fmt::format(" {} m", metres));
}

}  // namespace

void ClimbResultDialog::OnAppInitialized()
{
    BaseViewController::OnAppInitialized();
    IgnoreTapsWhileClosing(*this);
    BindClick(reviveButton.Get(), this, &ClimbResultDialog::OnReviveButtonClick);
    BindClick(retryButton.Get(), this, &ClimbResultDialog::OnRetryButtonClick);
    BindClick(levelsButton.Get(), this, &ClimbResultDialog::OnLevelsButtonClick);
}

void ClimbResultDialog::InitWithData(const std::any& data)
{
    BaseViewController::InitWithData(data);
    // The pointer form of any_cast gives null for empty data or another type instead of throwing,
    // so the dialog still opens, with a default ClimbResult.
    const ClimbResult* result = std::any_cast<ClimbResult>(&data);
    if (!result) Engine::Log::Warning("[ClimbResultDialog] Opened without the run's result");
    const ClimbResult shown = result ? *result : ClimbResult{};
    _height = shown.height;
    _best = shown.best;
    _newBest = shown.newBest;
    ShowMetres(heightText.Get(), shown.height);
    ShowMetres(bestText.Get(), shown.best);
    if (Engine::GameObject* badge = newBest.Get()) badge->SetActive(shown.newBest);
    if (Engine::Button* button = reviveButton.Get()) button->GetGameObject().SetActive(shown.canRevive);
    if (Engine::GameObject* note = videoNotReady.Get()) note->SetActive(false);
}

void ClimbResultDialog::Update()
{
    if (Engine::GameObject* burst = newBestBurst.Get(); burst && burst->ActiveInHierarchy()) {
        Engine::Transform& t = burst->GetTransform();
        // At 30 degrees per second a 0.02 s frame turns the burst by 0.6 degrees, and a full turn
        // takes 12 seconds.
        t.SetLocalRotation(t.LocalRotation() - BURST_TURN_SPEED * Engine::Time::UnscaledDeltaTime());
    }
}

// The tap leaves _answered unset, so retry and levels still work if no reward comes.
void ClimbResultDialog::OnReviveButtonClick()
{
    if (_answered) return;
    auto* ads = ViewServices::Ads();
    if (!ads) {
        Engine::Log::Warning("[ClimbResultDialog] No ads service: the revive video cannot be shown");
        if (Engine::GameObject* note = videoNotReady.Get()) note->SetActive(true);
        return;
    }
    // The reward can arrive after the dialog is gone, so the callback holds a weak reference and
    // checks it before use.
    Engine::WeakRef<ClimbResultDialog> self(this);
    const bool showing = ads->ShowVideo(
        true, LoseDialog::REVIVE_PLACEMENT,
        [self] {
            if (ClimbResultDialog* dialog = self.Get(); dialog && !dialog->IsDestroyed()) dialog->OnRewardReceived();
        },
        false);
    if (Engine::GameObject* note = videoNotReady.Get()) note->SetActive(!showing);
}

void ClimbResultDialog::OnRewardReceived()
{
    if (_answered) return;
    // Set before closing and calling the climb, so no second answer can slip in during either
    // call.
    _answered = true;
    CloseDialog(false);
    if (ClimbController* climb = ClimbController::Current()) climb->Revive();
}

void ClimbResultDialog::OnRetryButtonClick()
{
    if (_answered) return;
    _answered = true;
    CloseDialog(false);
    if (ClimbController* climb = ClimbController::Current()) climb->Retry();
}

void ClimbResultDialog::OnLevelsButtonClick()
{
    if (_answered) return;
    _answered = true;
    CloseDialog(false);
    if (ClimbController* climb = ClimbController::Current()) climb->BackToLevels();
}

}  // namespace UI
