/*
 * Turns yes, no and a tap outside into one bool for the callback taken from the dialog's data. All
 * three meet in Answer, which lets only the first through.
 */
#include "ui/confirm_dialog.h"

#include "ui/view_bindings.h"
#include "ui/view_closing.h"

#include "engine/log.h"

namespace UI {

void ConfirmDialog::OnAppInitialized()
{
    BaseViewController::OnAppInitialized();
    IgnoreTapsWhileClosing(*this);
    BindClick(yesButton.Get(), this, &ConfirmDialog::OnYesButtonClick);
    BindClick(noButton.Get(), this, &ConfirmDialog::OnNoButtonClick);
}

void ConfirmDialog::InitWithData(const std::any& data)
{
    BaseViewController::InitWithData(data);
    // The std::any must hold exactly std::function<void(bool)>; a bare lambda would not match.
    // Empty data passes without a warning, and the dialog then just closes.
    if (const auto* callback = std::any_cast<std::function<void(bool)>>(&data))
        _callback = *callback;
    else if (data.has_value())
        Engine::Log::Warning("[ConfirmDialog] The data is not an answer callback; the answer goes nowhere");
}

void ConfirmDialog::OnYesButtonClick() { Answer(true); }

void ConfirmDialog::OnNoButtonClick() { Answer(false); }

void ConfirmDialog::OnShroudClicked() { Answer(false); }

void ConfirmDialog::Answer(bool result)
{
    if (_answered) return;
    // Set first, so a callback that leads back here finds the question already answered.
    _answered = true;
    CloseDialog(false);
    if (_callback) _callback(result);
}

}  // namespace UI
