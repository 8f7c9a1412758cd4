#pragma once
// The buttons the keys press on a view, authored in its template beside the view: Escape (and
// the phone's Back key, which the engine reads as Escape) presses the back or close control,
// Enter only a safe forward one. None: the key does nothing on that view. A button that is hidden
// or not interactable is not pressed. The dialogs service routes the keys (see RouteKeys).

#include "core/views/i_view_keys.h"

#include "engine/button.h"
#include "engine/component.h"
#include "engine/object.h"

namespace UI {

class ViewKeys final : public Engine::Component, public IViewKeys {
public:
    Engine::WeakRef<Engine::Button> backButton;
    Engine::WeakRef<Engine::Button> enterButton;

    // Presses the button as a click would, when it can be pressed; false when nothing happened.
    static bool Press(Engine::Button* button)
    {
        if (!button || !button->GetGameObject().ActiveInHierarchy() || !button->IsInteractable()) return false;
        button->Click();
        return true;
    }

    void PressBack() override { Press(backButton.Get()); }
    void PressEnter() override { Press(enterButton.Get()); }
};

}  // namespace UI
