#pragma once
// Hides its nodes while it is active, and shows them again when it is switched off.

#include "engine/component.h"
#include "engine/game_object.h"

#include <vector>

namespace UI {

class ObjectsToggle final : public Engine::Component {
public:
    std::vector<Engine::WeakRef<Engine::GameObject>> ToggleObjects;

    void OnEnable() override;
    void OnDisable() override;

private:
    void Show(bool shown);
};

}  // namespace UI
