#pragma once
// The mapping an orthographic, portrait camera makes between world, viewport and screen
// coordinates, as a plain value: drawing code and tests use it without a scene.
//
// Coordinate systems:
//   world     world units, y up; the camera looks at `position` and is never rotated.
//   viewport  0..1 across the camera's pixel rectangle, (0, 0) at its bottom-left corner.
//   screen    pixels of the whole render target, origin at the bottom-left corner, y up, as game
//             engines count them (touch input and the interface use the same).
//   target    SDL's own pixels of the render target: origin top-left, y down. Only drawing code
//             sees these (`ScreenToTarget`).

#include "engine/math.h"

namespace Engine {

struct CameraProjection {
    Vector2 position{};
    float orthographicSize = 5;      // half the view's height in world units
    float aspect = 540.0f / 960.0f;  // the view's width / height
    Rect pixelRect{0, 0, 540, 960};  // the camera's rectangle on the target, screen pixels
    int targetHeight = 960;          // height of the whole target, pixels

    // Half the view's width in world units.
    float HalfWidth() const { return orthographicSize * aspect; }
    // Screen pixels per world unit, vertically and horizontally (equal unless the aspect was
    // forced to differ from the pixel rectangle's shape).
    float PixelsPerUnitY() const { return pixelRect.height / (2 * orthographicSize); }
    float PixelsPerUnitX() const { return pixelRect.width / (2 * HalfWidth()); }
    // The world rectangle the camera shows.
    Rect WorldRect() const;

    Vector2 WorldToViewportPoint(Vector2 world) const;
    Vector2 ViewportToWorldPoint(Vector2 viewport) const;
    Vector2 ViewportToScreenPoint(Vector2 viewport) const;
    Vector2 ScreenToViewportPoint(Vector2 screen) const;
    Vector2 WorldToScreenPoint(Vector2 world) const;
    Vector2 ScreenToWorldPoint(Vector2 screen) const;
    // Screen pixels (y up) to SDL target pixels (y down), and back (the same flip).
    Vector2 ScreenToTarget(Vector2 screen) const { return {screen.x, static_cast<float>(targetHeight) - screen.y}; }
    Vector2 WorldToTarget(Vector2 world) const { return ScreenToTarget(WorldToScreenPoint(world)); }
};

}  // namespace Engine
