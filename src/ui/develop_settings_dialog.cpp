/*
 * Keeps weak references to the tuning controls it is handed and wires the close button to the base
 * view's close request.
 */
#include "ui/develop_settings_dialog.h"

namespace UI {

void DevelopSettingsDialog::SetReferences(const References& r)
{
    _jumpHeight = r.jumpHeight;
    _gravityScale = r.gravityScale;
    _enemiesSpeed = r.enemiesSpeed;
    _jumpAnimationTime = r.jumpAnimationTime;
    _trampolineMultiplier = r.trampolineMultiplier;
    _inputSensitivity = r.inputSensitivity;
    _shurikenDelay = r.shurikenDelay;
    _inputType = r.inputType;
}

void DevelopSettingsDialog::OnAppInitialized()
{
    BaseViewController::OnAppInitialized();
    if (Engine::Button* close = closeButton.Get()) {
        Engine::WeakRef<DevelopSettingsDialog> self(this);
        // The listener belongs to the button, so it holds the dialog weakly and does nothing once
        // the dialog is gone.
        close->onClick.AddListener([self] {
            if (self) self->HandleCloseButton();
        });
    }
}

}  // namespace UI
