#pragma once
// A button with an enabled and a disabled look; a click calls OnSelect.

#include "engine/component.h"
#include "engine/game_object.h"

#include <functional>

namespace UI {

class SelectToggleButtonItem final : public Engine::Component {
public:
    Engine::WeakRef<Engine::GameObject> enabledState;
    Engine::WeakRef<Engine::GameObject> disabledState;
    std::function<void()> OnSelect;

    void OnToggleButtonClick();
    void SetEnabled();
    void SetDisabled();
};

}  // namespace UI
