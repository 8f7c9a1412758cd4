#include "ui/develop_settings_dialog.h"

namespace UI {

void DevelopSettingsDialog::OnAppInitialized()
{
    BaseViewController::OnAppInitialized();
    if (Engine::Button* close = closeButton.Get()) {
        Engine::WeakRef<DevelopSettingsDialog> self(this);
        close->onClick.AddListener([self] {
            if (self) self->HandleCloseButton();
        });
    }
}

}  // namespace UI
