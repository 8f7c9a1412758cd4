#pragma once
// What the dialogs service knows of a dialog's shroud: it is linked to its dialog, fades in as
// the dialog opens and out as it closes.

#include "engine/routine.h"

namespace UI {

class IDialogController;

class IShroud {
public:
    virtual ~IShroud() = default;

    virtual IShroud* Initialize(IDialogController* linkedController) = 0;
    virtual Engine::Routine Show(float duration) = 0;
    virtual Engine::Routine Hide(float duration) = 0;
};

}  // namespace UI
