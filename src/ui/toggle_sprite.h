#pragma once
// The on and off pictures of a toggle: exactly one of the two nodes is shown.

#include "engine/component.h"
#include "engine/game_object.h"

namespace UI {

class ToggleSprite final : public Engine::Component {
public:
    Engine::WeakRef<Engine::GameObject> _off;
    Engine::WeakRef<Engine::GameObject> _on;

    void OnValueChanged(bool state);
};

} // namespace UI
