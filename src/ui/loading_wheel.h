#pragma once
// Spins its wheel clockwise, one turn every `_rotationTime` seconds, without end.

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/tween.h"

namespace UI {

class LoadingWheel final : public Engine::Component {
public:
    float _rotationTime = 1;
    Engine::WeakRef<Engine::GameObject> _wheel;

    void Start() override;
    void OnDestroy() override;

private:
    Engine::Tween _spin;
};

}  // namespace UI
