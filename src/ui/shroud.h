#pragma once
// The dimming layer the dialogs service puts behind each dialog: it fades in with its dialog,
// swallows every tap aimed at views behind it from the moment it starts showing, hands taps to
// its own dialog once the fade-in is over, and fades out when the dialog closes. Its show and
// hide routines are run by the dialogs service and measure real time.

#include "core/views/delegate_list.h"
#include "core/views/i_dialog_controller.h"
#include "core/views/i_shroud.h"

#include "engine/button.h"
#include "engine/canvas_group.h"
#include "engine/component.h"
#include "engine/image.h"

namespace UI {

class Shroud;
using ShroudClosedHandler = DelegateList<Shroud*>;

class Shroud final : public Engine::Component, public IShroud {
public:
    // Authored in the template.
    Engine::Color shroudColor{0, 0, 0, 0.85f};
    Engine::WeakRef<Engine::Button> button;
    Engine::WeakRef<Engine::CanvasGroup> shroudGroup;
    Engine::WeakRef<Engine::Image> shroudImage;

    ShroudClosedHandler onClosed;
    bool IsAnimating = true;

    Shroud* Initialize(IDialogController* linkedController) override;
    Engine::Routine Show(float duration) override;
    Engine::Routine Hide(float duration) override;
    void Destroy();

    bool IsInteractable() const { return _isInteractable; }
    IDialogController* LinkedController() const { return _linkedController; }

    void Awake() override;

private:
    void OnTap();
    void SetImageColor(Engine::Color color);

    bool _isInteractable = true;
    IDialogController* _linkedController = nullptr;
};

}  // namespace UI
