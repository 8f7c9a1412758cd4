#pragma once
// Extension helpers: a sprite's or an interface image's transparency, the screen's size in world units, and stopping a
// routine only when there is one.

#include "engine/component.h"
#include "engine/math.h"
#include "engine/routine.h"

namespace Engine {
class Camera;
class Image;
class SpriteRenderer;
}  // namespace Engine

namespace Utility {

// Keeps the sprite's red, green and blue and replaces its alpha.
void SetAlpha(Engine::SpriteRenderer& sprite, float alpha);
void SetAlpha(Engine::Image& image, float alpha);
// Stops the component's routine when the handle names one; clears the handle.
void StopRoutineSafe(Engine::Component& component, Engine::RoutineHandle& routine);

class ScreenUtils {
public:
    // Height = 2 × orthographic size, width = height × aspect (the main camera when none given).
    static Engine::Vector2 ScreenSizeInUnits(const Engine::Camera* camera = nullptr);
};

}  // namespace Utility
