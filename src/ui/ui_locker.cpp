/*
 * Destroys its node once; the flag is set first, and a repeated call only logs an error.
 */
#include "ui/ui_locker.h"

#include "engine/game_object.h"
#include "engine/log.h"

namespace UI {

void UILocker::Destroy()
{
    if (_isDestroyed) {
        Engine::Log::Error("Trying to destroy already destroyed object");
        return;
    }
    _isDestroyed = true;
    Engine::GameObject::Destroy(&GetGameObject());
}

}  // namespace UI
