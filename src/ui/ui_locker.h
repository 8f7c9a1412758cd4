#pragma once
// The input locker shown while blocking operations run: an invisible full-screen node that
// catches every tap. Destroyed once by the dialogs service when the count returns to zero.

#include "core/views/i_ui_locker.h"

#include "engine/component.h"

namespace UI {

class UILocker final : public Engine::Component, public IUiLocker {
public:
    void Destroy() override;
    bool WasDestroyed() const { return _isDestroyed; }

private:
    bool _isDestroyed = false;
};

}  // namespace UI
