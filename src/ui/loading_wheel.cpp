#include "ui/loading_wheel.h"

#include "engine/tweens.h"

namespace UI {

void LoadingWheel::Start()
{
    Engine::GameObject* wheel = _wheel.Get();
    if (!wheel) return;
    // Rotation is counter-clockwise positive, so −360 is one clockwise turn; each loop goes on
    // from where the last ended, and the spin keeps going while the game is paused.
    _spin = Engine::Tweens::LocalRotate(wheel->GetTransform(), -360, _rotationTime, Engine::RotateMode::Beyond360)
                .SetEase(Engine::Ease::Linear)
                .SetLoops(-1, Engine::LoopType::Incremental)
                .SetUpdate(Engine::UpdateType::Unscaled);
}

void LoadingWheel::OnDestroy() { _spin.Kill(); }

}  // namespace UI
