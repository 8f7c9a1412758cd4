/*
 * Maps points between world, viewport and screen space, with viewport space as the middle step of
 * both world-screen conversions. The camera position sits at viewport 0.5, 0.5, and the pixel rect
 * places the viewport on the screen.
 */
#include "engine/camera_projection.h"

namespace Engine {

Rect CameraProjection::WorldRect() const
{
    float halfWidth = HalfWidth();
    return {position.x - halfWidth, position.y - orthographicSize, 2 * halfWidth, 2 * orthographicSize};
}

Vector2 CameraProjection::WorldToViewportPoint(Vector2 world) const
{
    // With position.y 0 and orthographicSize 5, world y 5 gives 5 / 10 + 0.5 = 1, the top edge of
    // WorldRect.
    return {(world.x - position.x) / (2 * HalfWidth()) + 0.5f, (world.y - position.y) / (2 * orthographicSize) + 0.5f};
}

Vector2 CameraProjection::ViewportToWorldPoint(Vector2 viewport) const
{
    return {position.x + (viewport.x - 0.5f) * 2 * HalfWidth(), position.y + (viewport.y - 0.5f) * 2 * orthographicSize};
}

Vector2 CameraProjection::ViewportToScreenPoint(Vector2 viewport) const
{
    return {pixelRect.x + viewport.x * pixelRect.width, pixelRect.y + viewport.y * pixelRect.height};
}

Vector2 CameraProjection::ScreenToViewportPoint(Vector2 screen) const
{
    // An empty pixel rect divides by 1, which avoids a division by zero.
    float w = pixelRect.width > 0 ? pixelRect.width : 1;
    float h = pixelRect.height > 0 ? pixelRect.height : 1;
    return {(screen.x - pixelRect.x) / w, (screen.y - pixelRect.y) / h};
}

Vector2 CameraProjection::WorldToScreenPoint(Vector2 world) const
{
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector2 CameraProjection::ScreenToWorldPoint(Vector2 screen) const
{
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

}  // namespace Engine
