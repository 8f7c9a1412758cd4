#pragma once
// The result of Physics2D::Raycast: the nearest shape a ray meets. Valid until the world
// changes (the end of the call that asked, in practice).

#include "engine/math.h"

namespace Engine {

class Collider2D;

struct RaycastHit2D {
    Collider2D* collider = nullptr;  // nullptr when nothing was hit
    Vector2 point;                   // where the ray entered the shape
    Vector2 normal;                  // the shape's surface normal there
    float distance = 0;              // from the ray's origin, in world units
    float fraction = 0;              // distance / the ray's length

    explicit operator bool() const { return collider != nullptr; }
};

}  // namespace Engine
