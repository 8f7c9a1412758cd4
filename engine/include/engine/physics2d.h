#pragma once
// The 2D physics world of the current World, over Box2D. Created on first use (the first body,
// shape or call here) and stepped by the frame's Physics phase:
//
//   - fixed steps of FIXED_STEP seconds of game time (Time::DeltaTime accumulated), so nothing
//     moves at time scale 0; at most MAX_STEPS_PER_FRAME steps a frame, a longer backlog is
//     dropped;
//   - before each step, transforms moved by game code are copied into their bodies and shapes
//     created or changed since are built; after it, transforms follow their bodies;
//   - contacts are gathered during the step and delivered after it, to every component of both
//     objects: OnTriggerEnter2D/Stay2D/Exit2D when either shape is a trigger, otherwise
//     OnCollisionEnter2D/Exit2D. Callbacks go to every component of an active object that is
//     not being destroyed, enabled or not. They may create, destroy, enable, disable or reshape
//     bodies and shapes: the world only changes between steps, the changes are built before the
//     next step or query, and contacts they end are reported after the next step. A contact
//     whose shape has been freed (its object destroyed) ends without an exit callback.
//   - Box2D makes no contacts between two non-dynamic bodies; kinematic bodies get theirs from
//     the wrapper (see Rigidbody2D).
//
// Layers: each shape uses its object's layer (0..31). IgnoreLayerCollision stops contacts
// (solid and trigger) between two layers. Queries take a layer mask (bit 1 << layer).

#include "engine/math.h"
#include "engine/raycast_hit2d.h"

#include <limits>
#include <vector>

namespace Engine {

class Collider2D;

class Physics2D {
public:
    static constexpr float FIXED_STEP = 0.02f;
    static constexpr int MAX_STEPS_PER_FRAME = 4;
    static constexpr int ALL_LAYERS = ~0;
    static constexpr int LAYER_COUNT = 32;

    // World gravity in units per second squared; (0, -9.81) until set.
    static Vector2 Gravity();
    static void SetGravity(Vector2 gravity);

    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);

    // Whether queries report trigger shapes (true until set).
    static bool QueriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);

    // Shapes overlapping a box of `size` centred at `center`, turned by `angle` degrees.
    // OverlapBox gives the first found (or nullptr). Pointers are valid for one call.
    static Collider2D* OverlapBox(Vector2 center, Vector2 size, float angle, int layerMask = ALL_LAYERS);
    static std::vector<Collider2D*> OverlapBoxAll(Vector2 center, Vector2 size, float angle, int layerMask = ALL_LAYERS);
    static Collider2D* OverlapCircle(Vector2 center, float radius, int layerMask = ALL_LAYERS);
    static Collider2D* OverlapPoint(Vector2 point, int layerMask = ALL_LAYERS);
    // The nearest shape along the ray from `origin` in `direction` within `distance`.
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction,
        float distance = std::numeric_limits<float>::infinity(), int layerMask = ALL_LAYERS);

    // Runs one step of `step` seconds now, with its contact delivery (tests, tools).
    static void Simulate(float step = FIXED_STEP);
    // Builds pending shapes and copies moved transforms into bodies now (queries do it too).
    static void SyncTransforms();

    // Steps run since the physics world was created (for tests and diagnostics).
    static long long StepCount();
    static int BodyCount();
};

}  // namespace Engine
