#pragma once
// The on and off pictures of a toggle: exactly one of the two nodes is shown, and of the two
// icons beside it (a row's "sound on" / "sound off" picture), when it has them.

#include "engine/component.h"
#include "engine/game_object.h"

namespace UI {

class ToggleSprite final : public Engine::Component {
public:
    Engine::WeakRef<Engine::GameObject> _off;
    Engine::WeakRef<Engine::GameObject> _on;
    Engine::WeakRef<Engine::GameObject> _offIcon;
    Engine::WeakRef<Engine::GameObject> _onIcon;

    void OnValueChanged(bool state);
};

}  // namespace UI
