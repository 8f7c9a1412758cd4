/*
 * Static entry points that forward to the scene of the current world, looked up again on each use
 * so that a change of world takes effect at once. Overlap queries first turn away unusable sizes,
 * then hand a temporary Box2D shape to the scene, which brings bodies up to date before testing.
 * The visitor's return value decides whether the search goes on.
 */
#include "engine/physics2d.h"

#include "engine/collider2d.h"
#include "engine/log.h"
#include "physics_scene.h"

#include <cmath>

namespace Engine {
namespace {

std::shared_ptr<PhysicsScene> Scene() { return PhysicsScene::ForCurrentWorld(); }

// SetAsBox takes half extents, so a size of (4, 2) passes 2 and 1.
b2PolygonShape BoxShape(Vector2 size)
{
    b2PolygonShape box;
    box.SetAsBox(size.x / 2, size.y / 2);
    return box;
}

// NaN already fails the comparisons with zero; isfinite is there for infinity.
bool ValidBox(Vector2 size) { return size.x > 0 && size.y > 0 && std::isfinite(size.x) && std::isfinite(size.y); }

}  // namespace

Vector2 Physics2D::Gravity() { return Scene()->Gravity(); }
void Physics2D::SetGravity(Vector2 gravity) { Scene()->SetGravity(gravity); }

void Physics2D::IgnoreLayerCollision(int layerA, int layerB, bool ignore)
{
    Scene()->IgnoreLayerCollision(layerA, layerB, ignore);
}

bool Physics2D::GetIgnoreLayerCollision(int layerA, int layerB)
{
    // The range is checked here because LayersCollide masks its arguments with 31, which would
    // read layer 32 as layer 0.
    if (layerA < 0 || layerA >= LAYER_COUNT || layerB < 0 || layerB >= LAYER_COUNT) return false;
    return !Scene()->LayersCollide(layerA, layerB);
}

bool Physics2D::QueriesHitTriggers() { return Scene()->queriesHitTriggers; }
void Physics2D::SetQueriesHitTriggers(bool hit) { Scene()->queriesHitTriggers = hit; }

Collider2D* Physics2D::OverlapBox(Vector2 center, Vector2 size, float angle, int layerMask)
{
    if (!ValidBox(size)) return nullptr;
    auto scene = Scene();
    b2PolygonShape box = BoxShape(size);
    Collider2D* found = nullptr;
    scene->QueryShape(box, b2Transform(ToB2(center), b2Rot(angle * Mathf::Deg2Rad)), layerMask, [&](Collider2D* c) {
        found = c;
        // Returning false ends the search at the first overlap, so with several overlapping
        // colliders the result is whichever Box2D reports first, not the nearest.
        return false;
    });
    return found;
}

std::vector<Collider2D*> Physics2D::OverlapBoxAll(Vector2 center, Vector2 size, float angle, int layerMask)
{
    std::vector<Collider2D*> found;
    if (!ValidBox(size)) return found;
    auto scene = Scene();
    b2PolygonShape box = BoxShape(size);
    scene->QueryShape(box, b2Transform(ToB2(center), b2Rot(angle * Mathf::Deg2Rad)), layerMask, [&](Collider2D* c) {
        found.push_back(c);
        return true;
    });
    return found;
}

Collider2D* Physics2D::OverlapCircle(Vector2 center, float radius, int layerMask)
{
    if (!(radius > 0) || !std::isfinite(radius)) return nullptr;
    auto scene = Scene();
    b2CircleShape circle;
    circle.m_radius = radius;
    Collider2D* found = nullptr;
    scene->QueryShape(circle, b2Transform(ToB2(center), b2Rot(0)), layerMask, [&](Collider2D* c) {
        found = c;
        return false;
    });
    return found;
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, int layerMask) { return Scene()->QueryPoint(point, layerMask); }

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask)
{
    return Scene()->Raycast(origin, direction, distance, layerMask);
}

void Physics2D::Simulate(float step)
{
    if (!(step > 0)) return;
    // Steps at once with the caller's length, leaving the time accumulated by FrameStep untouched.
    Scene()->Step(step);
}

void Physics2D::SyncTransforms() { Scene()->Prepare(); }

long long Physics2D::StepCount() { return Scene()->StepCount(); }
int Physics2D::BodyCount() { return Scene()->BodyCount(); }

}  // namespace Engine
