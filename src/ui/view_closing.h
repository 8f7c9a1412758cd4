#pragma once
// Views of the game take no taps once they start closing: a second tap on a button while the
// hide animation plays must not act twice.

#include "ui/base_view_controller.h"

namespace UI {

inline void IgnoreTapsWhileClosing(BaseViewController& view)
{
    view.AddOnClosingBegin(DialogEventHandler::Handler::Function([](IDialogController* closing) {
        if (Engine::CanvasGroup* group = closing ? closing->GetViewGroup() : nullptr) group->interactable = false;
    }));
}

}  // namespace UI
