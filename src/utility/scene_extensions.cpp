/*
 * Replaces the alpha of a colour, ends a routine through its handle and works out a camera's
 * visible area.
 */
#include "utility/scene_extensions.h"

#include "engine/camera.h"
#include "engine/image.h"
#include "engine/sprite_renderer.h"

namespace Utility {

void SetAlpha(Engine::SpriteRenderer& sprite, float alpha) { sprite.color = sprite.color.WithAlpha(alpha); }
void SetAlpha(Engine::Image& image, float alpha) { image.color = image.color.WithAlpha(alpha); }

void StopRoutineSafe(Engine::Component& component, Engine::RoutineHandle& routine)
{
    if (!routine) return;
    component.StopCoroutine(routine);
    // Cleared so that a second call stops at the check above.
    routine = {};
}

Engine::Vector2 ScreenUtils::ScreenSizeInUnits(const Engine::Camera* camera)
{
    if (!camera) camera = Engine::Camera::Main();
    if (!camera) return {};
    // orthographicSize is half the height: 5 with aspect 2 gives 20 by 10.
    float height = 2 * camera->orthographicSize;
    return {height * camera->Aspect(), height};
}

}  // namespace Utility
