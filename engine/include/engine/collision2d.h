#pragma once
// What a collision callback is told about the contact: the two shapes, their bodies, how fast
// they met and where they touch. Passed by reference to OnCollisionEnter2D/Exit2D; valid for
// that call only (keep the colliders through WeakRef if they are needed later).

#include "engine/math.h"

#include <array>
#include <cstddef>

namespace Engine {

class Collider2D;
class GameObject;
class Rigidbody2D;

// One point of a contact manifold, in world space.
struct ContactPoint2D {
    Vector2 point;
    // Points from the other shape towards the receiver's shape (a body resting on the ground
    // sees (0, 1)).
    Vector2 normal;
    // Negative while the shapes overlap.
    float separation = 0;
};

struct Collision2D {
    Collider2D* collider = nullptr;         // the other object's shape
    Collider2D* otherCollider = nullptr;    // the receiving object's own shape
    Rigidbody2D* rigidbody = nullptr;       // the body of `collider`, or nullptr for a static shape
    Rigidbody2D* otherRigidbody = nullptr;  // the body of `otherCollider`, or nullptr
    // Velocity of the other body relative to the receiver's, measured when the contact began.
    Vector2 relativeVelocity;
    // Up to two manifold points; none on an exit.
    std::array<ContactPoint2D, 2> contacts{};
    std::size_t contactCount = 0;

    // The object that carries `collider`.
    GameObject& GetGameObject() const;
    // The first contact's normal, or (0, 0) when there is no point.
    Vector2 Normal() const { return contactCount > 0 ? contacts[0].normal : Vector2{}; }
};

}  // namespace Engine
