#pragma once
// The engine's toggle with one addition: it can be set without raising its event and still show
// the matching picture of the ToggleSprite on its node.

#include "ui/toggle_sprite.h"

#include "engine/toggle.h"

namespace UI {

class CustomToggle final : public Engine::Toggle {
public:
    void SetIsOnWithoutNotify(bool value);

private:
    Engine::WeakRef<ToggleSprite> _toggleSprite;
    bool _looked = false;
};

}  // namespace UI
