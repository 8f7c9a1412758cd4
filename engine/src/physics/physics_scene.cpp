/*
 * Keeps a Box2D world and the game objects in agreement. Registered colliders are marked dirty and
 * built into fixtures by Flush; SyncIn copies moved transforms into bodies, and SyncOut writes
 * simulated poses back after a step. FrameStep cuts frame time into fixed steps, and queries call
 * Prepare first so that they see current transforms. Bodies and fixtures may only be created or
 * destroyed while the Box2D world is unlocked. The frame hook, shapes and bodies keep a scene
 * alive; the registry refers to it weakly.
 */
#include "physics_scene.h"
#include "engine/check.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics2d.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "engine/world.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <exception>

namespace Engine {
namespace {

constexpr int VELOCITY_ITERATIONS = 8;
constexpr int POSITION_ITERATIONS = 3;
constexpr float DEFAULT_FRICTION = 0.4f;

// Which World owns which scene. Leaked on purpose: worlds may outlive static destruction.
struct Registration {
    // Serves only as a key for comparison and is not dereferenced through the registry.
    World* world;
    std::weak_ptr<PhysicsScene> scene;
};
std::vector<Registration>& Registry()
{
    static auto* registry = new std::vector<Registration>;
    return *registry;
}

// Owned by the World's frame hook: when the World drops its hooks, the scene is forgotten
// (shapes and bodies that still hold it keep it alive until they go).
struct WorldLink {
    std::shared_ptr<PhysicsScene> scene;
    World* world;
    // The entry has to go with the world: a later World could be allocated at the same address and
    // would otherwise find this scene.
    ~WorldLink()
    {
        auto& r = Registry();
        r.erase(std::remove_if(r.begin(), r.end(), [&](const Registration& e) { return e.world == world; }), r.end());
        scene->DetachFromWorld();
    }
};

// Turns counter-clockwise for positive angles: (1, 0) by a quarter turn becomes (0, 1).
Vector2 Rotate(Vector2 v, float radians)
{
    float c = std::cos(radians), s = std::sin(radians);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

}  // namespace

PhysicsScene::PhysicsScene()
    : _world(b2Vec2(0.0f, -9.81f))
{
    _world.SetContactFilter(this);
    _world.SetContactListener(this);
    // All bits set means that all layers collide until IgnoreLayerCollision clears a pair.
    _layerMatrix.fill(~0u);
}

PhysicsScene::~PhysicsScene()
{
    // Shapes and bodies hold the scene, so none is left that points into the world.
    _world.SetContactFilter(nullptr);
    _world.SetContactListener(nullptr);
}

std::shared_ptr<PhysicsScene> PhysicsScene::ForCurrentWorld()
{
    if (!World::HasCurrent()) {
        // Settings and queries still work; nothing steps it.
        static auto* detached = new std::shared_ptr<PhysicsScene>(std::make_shared<PhysicsScene>());
        return *detached;
    }
    World& world = World::Current();
    for (auto& entry : Registry())
        if (entry.world == &world)
            if (auto scene = entry.scene.lock()) return scene;

    auto scene = std::make_shared<PhysicsScene>();
    scene->_owner = &world;
    auto link = std::make_shared<WorldLink>(WorldLink{scene, &world});
    auto& r = Registry();
    r.erase(std::remove_if(r.begin(), r.end(), [&](const Registration& e) { return e.world == &world; }), r.end());
    r.push_back({&world, scene});
    // The lambda shares ownership of the link, so dropping the hook is what ends the link and runs
    // its destructor.
    world.AddHook(FramePhase::Physics, [link] { link->scene->FrameStep(); });
    return scene;
}

// ---- registration -------------------------------------------------------------------------

void PhysicsScene::Register(Collider2D& collider)
{
    // Registering again keeps the slot but still asks for a rebuild.
    if (collider._sceneIndex < 0) {
        collider._sceneIndex = static_cast<int>(_colliders.size());
        _colliders.push_back(&collider);
    }
    MarkDirty(collider);
}

void PhysicsScene::Unregister(Collider2D& collider)
{
    int i = collider._sceneIndex;
    if (i < 0) return;
    // Removes in constant time by moving the last entry into the gap: taking A out of [A, B, C]
    // leaves [C, B], with C's index now 0. If the collider is itself the last entry it is written
    // onto itself, so its index may be set to -1 only after the move.
    _colliders[i] = _colliders.back();
    _colliders[i]->_sceneIndex = i;
    _colliders.pop_back();
    collider._sceneIndex = -1;
    collider._dirty = false;
}

void PhysicsScene::Register(Rigidbody2D& body)
{
    if (body._sceneIndex >= 0) return;
    body._sceneIndex = static_cast<int>(_bodies.size());
    _bodies.push_back(&body);
}

void PhysicsScene::Unregister(Rigidbody2D& body)
{
    int i = body._sceneIndex;
    if (i < 0) return;
    // Same swap with the last entry as for colliders, so the order of _bodies is not stable.
    _bodies[i] = _bodies.back();
    _bodies[i]->_sceneIndex = i;
    _bodies.pop_back();
    body._sceneIndex = -1;
}

void PhysicsScene::MarkDirty(Collider2D& collider)
{
    collider._dirty = true;
    // Lets Flush return at once when no shape is waiting.
    _anyDirty = true;
}

// Only marks the shapes. Build then picks the nearest Rigidbody2D above each one, so a shape under
// a nested body stays with that body.
void PhysicsScene::AdoptShapes(Rigidbody2D& body)
{
    for (Collider2D* c : body.GetGameObject().GetComponentsInChildren<Collider2D>(true))
        if (c->_sceneIndex >= 0 && c->_rigidbody != &body) MarkDirty(*c);
}

// ---- building -----------------------------------------------------------------------------

b2Body* PhysicsScene::CreateBody(Rigidbody2D& rb)
{
    ENGINE_CHECK(!_world.IsLocked(), "physics world changed inside a step", nullptr);
    Transform& t = rb.GetTransform();
    b2BodyDef def;
    switch (rb._bodyType) {
    case RigidbodyType2D::Dynamic:
        def.type = b2_dynamicBody;
        break;
    case RigidbodyType2D::Kinematic:
        def.type = b2_kinematicBody;
        break;
    case RigidbodyType2D::Static:
        def.type = b2_staticBody;
        break;
    }
    def.position = ToB2(t.Position());
    def.angle = t.Rotation() * Mathf::Deg2Rad;
    def.gravityScale = rb._gravityScale;
    def.fixedRotation = rb._freezeRotation;
    def.enabled = rb._active && rb._simulated;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&rb);
    // Records the pose the body starts with, so the next SyncIn does not mistake it for a move by
    // game code.
    rb._syncedPosition = t.Position();
    rb._syncedRotation = t.Rotation();
    return _world.CreateBody(&def);
}

void PhysicsScene::ReleaseCollider(Collider2D& c)
{
    ENGINE_CHECK(!_world.IsLocked(), "physics world changed inside a step");
    if (c._fixture && c._body) {
        c._body->DestroyFixture(c._fixture);
        // Box2D recomputes a body's mass when a fixture goes, so ApplyMass has to run after the
        // removal. The comparison skips a Rigidbody2D that no longer uses this body.
        if (c._rigidbody && c._rigidbody->_body == c._body) c._rigidbody->ApplyMass();
    }
    if (c._ownBody) _world.DestroyBody(c._ownBody);
    // Cleared even when nothing was built, which makes a repeated release harmless to the
    // pointers.
    c._fixture = nullptr;
    c._body = nullptr;
    c._ownBody = nullptr;
    c._rigidbody = nullptr;
}

void PhysicsScene::ReleaseBody(Rigidbody2D& rb)
{
    if (!rb._body) return;
    ENGINE_CHECK(!_world.IsLocked(), "physics world changed inside a step");
    for (Collider2D* c : _colliders)
        if (c->_body == rb._body) {
            c->_fixture = nullptr;  // destroyed with the body
            c->_body = nullptr;
            c->_rigidbody = nullptr;
            // The shape outlives its body, so it is queued for the next Flush, which gives it
            // another body or a static one of its own.
            MarkDirty(*c);
        }
    _world.DestroyBody(rb._body);
    rb._body = nullptr;
}

void PhysicsScene::Flush()
{
    if (!_anyDirty) return;
    // Cleared before the loop, so that a mark set while building is kept for the next Flush.
    _anyDirty = false;
    // Building may not add shapes, but index loops keep it safe if it ever does.
    for (std::size_t i = 0; i < _colliders.size(); ++i)
        if (_colliders[i]->_dirty) Build(*_colliders[i]);
}

void PhysicsScene::Build(Collider2D& c)
{
    c._dirty = false;
    // The old fixture goes first in every case; a disabled or destroyed collider then simply ends
    // up with none.
    ReleaseCollider(c);
    if (c.IsDestroyed() || !c.IsActiveAndEnabled()) return;

    Rigidbody2D* rb = nullptr;
    for (GameObject* o = &c.GetGameObject(); o; o = o->ParentObject())
        if (auto* r = o->GetComponent<Rigidbody2D>()) {
            // The nearest Rigidbody2D settles the search. If it is destroyed, the shape gets a
            // static body of its own instead of joining one further up.
            if (!r->IsDestroyed()) rb = r;
            break;
        }

    Transform& t = c.GetTransform();
    Vector2 position = t.Position();
    float rotation = t.Rotation();
    Vector2 scale = t.LossyScale();
    // Still in the collider's own axes: scaled, but not yet rotated.
    Vector2 center = Vector2::Scale(c._offset, scale);
    float angle = 0;
    b2Body* body = nullptr;
    if (rb) {
        if (!rb->_body) rb->_body = CreateBody(*rb);
        body = rb->_body;
        Transform& bt = rb->GetTransform();
        float bodyRadians = bt.Rotation() * Mathf::Deg2Rad;
        // A shape on a child object must be expressed in the body's frame. With the body at (10,
        // 0) turned 90 degrees and the child at (10, 2) with the same rotation and no offset, the
        // difference (0, 2) turned back by 90 degrees gives centre (2, 0) and angle 0. On the
        // body's own object the centre is already local.
        if (&bt != &t) {
            Vector2 worldCenter = position + Rotate(center, rotation * Mathf::Deg2Rad);
            center = Rotate(worldCenter - bt.Position(), -bodyRadians);
            angle = rotation * Mathf::Deg2Rad - bodyRadians;
        }
    }

    // Stored before the shape is tried, so a rejected shape is not rebuilt on each sync but only
    // once its scale differs from this one.
    c._builtScale = scale;
    c._builtLayer = c.GetGameObject().GetLayer();
    std::unique_ptr<b2Shape> shape = c.MakeShape(scale, center, angle);
    if (!shape) {
        if (!c._warnedDegenerate) {
            c._warnedDegenerate = true;
            Log::Warning(
                "[Physics2D] {} on \"{}\" has a degenerate or absurd {} at scale ({}, {}); it takes no part in physics",
                c.ShapeKindName(), c.GetGameObject().Name(), c.DescribeShape(), scale.x, scale.y);
        }
        return;
    }

    // Without a Rigidbody2D the shape gets a static body placed at its own transform, which is why
    // centre and angle were left in local terms above.
    if (!body) {
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = ToB2(position);
        def.angle = rotation * Mathf::Deg2Rad;
        body = c._ownBody = _world.CreateBody(&def);
        c._syncedPosition = position;
        c._syncedRotation = rotation;
    }
    b2FixtureDef def;
    // CreateFixture clones the shape, so the local one may be freed on return.
    def.shape = shape.get();
    def.density = 1;
    def.friction = DEFAULT_FRICTION;
    def.restitution = 0;
    def.isSensor = c._isTrigger;
    // Lets filters and queries get from a fixture back to its collider. The pointer is raw, so the
    // fixture must be destroyed before the collider is.
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
    c._fixture = body->CreateFixture(&def);
    c._body = body;
    c._rigidbody = rb;
    if (rb) rb->ApplyMass();
}

// ---- transforms ---------------------------------------------------------------------------

namespace {

// The world pose of a transform; a root's is its local one, read without walking parents.
struct Pose {
    Vector2 position;
    float rotation;
    Vector2 scale;
};
// A body moved to a non-finite or absurd place stays where it was (Box2D would assert); one
// warning a run.
bool SaneWorldPoint(Vector2 point, const std::string& name)
{
    // NaN fails these comparisons as well and so counts as out of the world.
    if (std::fabs(point.x) <= Collider2D::MAX_WORLD_EXTENT && std::fabs(point.y) <= Collider2D::MAX_WORLD_EXTENT)
        return true;
    static bool warned = false;
    if (!warned) {
        warned = true;
        Log::Warning("[Physics2D] \"{}\" was moved to ({}, {}), beyond the physics world; its body stays where it was",
            name, point.x, point.y);
    }
    return false;
}

Pose WorldPose(const Transform& t)
{
    if (!t.GetGameObject().ParentObject()) return {t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
    return {t.Position(), t.Rotation(), t.LossyScale()};
}

}  // namespace

void PhysicsScene::SyncIn()
{
    for (Rigidbody2D* rb : _bodies) {
        if (!rb->_body) continue;
        Pose pose = WorldPose(rb->GetGameObject().GetTransform());
        if (!SaneWorldPoint(pose.position, rb->GetGameObject().Name())) continue;
        // Compares with the last synced pose rather than with the body, so a body moved by the
        // simulation is not pulled back while its transform is untouched.
        if (pose.position != rb->_syncedPosition || pose.rotation != rb->_syncedRotation) {
            rb->_body->SetTransform(ToB2(pose.position), pose.rotation * Mathf::Deg2Rad);
            // A sleeping body would otherwise hang at its new place without falling or reacting.
            if (rb->_body->GetType() == b2_dynamicBody) rb->_body->SetAwake(true);
            rb->_syncedPosition = pose.position;
            rb->_syncedRotation = pose.rotation;
        }
    }
    for (std::size_t i = 0; i < _colliders.size(); ++i) {
        Collider2D* c = _colliders[i];
        // Shapes waiting for a rebuild read their transform in Build, so there is nothing to
        // compare yet.
        if (c->_dirty) continue;
        GameObject& go = c->GetGameObject();
        if (go.GetLayer() != c->_builtLayer && c->_fixture) {
            // ShouldCollide reads _builtLayer, so it must be updated before the contacts are
            // filtered again. A layer change needs no new fixture.
            c->_builtLayer = go.GetLayer();
            c->_fixture->Refilter();
        }
        Pose pose = WorldPose(go.GetTransform());
        // Scale is baked into the shape's geometry, so a new scale means a rebuild, done by the
        // Flush at the end.
        if (pose.scale != c->_builtScale) {
            MarkDirty(*c);
            continue;
        }
        // Shapes on a Rigidbody2D travel with its body; only those with a static body of their own
        // are moved here.
        if (!c->_ownBody) continue;
        if (pose.position != c->_syncedPosition || pose.rotation != c->_syncedRotation) {
            c->_ownBody->SetTransform(ToB2(pose.position), pose.rotation * Mathf::Deg2Rad);
            c->_syncedPosition = pose.position;
            c->_syncedRotation = pose.rotation;
        }
    }
    Flush();  // shapes whose scale changed
}

void PhysicsScene::SyncOut()
{
    for (Rigidbody2D* rb : _bodies) {
        b2Body* body = rb->_body;
        // Only awake, enabled, non-static bodies are written back, so a static body's transform is
        // left to game code.
        if (!body || body->GetType() == b2_staticBody || !body->IsEnabled() || !body->IsAwake()) continue;
        Transform& t = rb->GetTransform();
        Vector2 p = FromB2(body->GetPosition());
        float r = body->GetAngle() * Mathf::Rad2Deg;
        if (p != rb->_syncedPosition) {
            t.SetPosition(p);
            // Read back instead of storing p: passing through a parent can round the value, and
            // the difference would look like a move by game code in the next SyncIn.
            rb->_syncedPosition = t.Position();
        }
        // Converting between degrees and radians can change the last digits, so a frozen rotation
        // ignores differences under 0.0001 degrees and does not creep.
        if (r != rb->_syncedRotation && !(rb->_freezeRotation && std::fabs(r - rb->_syncedRotation) < 1e-4f)) {
            t.SetRotation(r);
            rb->_syncedRotation = t.Rotation();
        }
    }
}

void PhysicsScene::Prepare()
{
    // While Box2D is stepping, bodies cannot be created or moved, so a call from one of its
    // callbacks works with the state as it is.
    if (_world.IsLocked()) return;
    // Pending shapes are built first because SyncIn passes over dirty ones.
    Flush();
    SyncIn();
}

// ---- stepping -----------------------------------------------------------------------------

void PhysicsScene::FrameStep()
{
    float dt = Time::DeltaTime();
    // A paused frame, a negative time or NaN adds nothing.
    if (!(dt > 0)) return;
    _accumulator += dt;
    int steps = 0;
    constexpr float STEP = Physics2D::FIXED_STEP;
    // The small tolerance keeps rounding from delaying a step by a whole frame. A sum 0.000004
    // short of STEP still runs one and leaves -0.000004, which the last line of this function
    // resets to 0.
    while (_accumulator + 1e-5f >= STEP && steps < Physics2D::MAX_STEPS_PER_FRAME) {
        Step(STEP);
        _accumulator -= STEP;
        ++steps;
    }
    // A frame longer than the steps allowed drops its backlog instead of spiralling.
    if (_accumulator >= STEP) _accumulator = std::fmod(_accumulator, STEP);
    if (_accumulator < 0) _accumulator = 0;
}

void PhysicsScene::Step(float dt)
{
    if (_delivering || _world.IsLocked()) {
        Log::Error("[Physics2D] a step was asked for while contacts are being delivered; ignored");
        return;
    }
    Prepare();

    // MovePosition: reach the target during this step by velocity, then restore the velocity.
    struct Saved {
        Rigidbody2D* rb;
        b2Vec2 velocity;
    };
    std::vector<Saved> moved;
    for (Rigidbody2D* rb : _bodies)
        if (rb->_hasMove && rb->_body) {
            // Each request is used up by one step; a request on a body that is not built yet stays
            // pending.
            rb->_hasMove = false;
            Vector2 delta = rb->_moveTarget - FromB2(rb->_body->GetPosition());
            // Box2D clamps a step's travel to b2_maxTranslation: a longer move is a teleport.
            if (delta.Length() > 0.75f * b2_maxTranslation) {
                rb->_body->SetTransform(ToB2(rb->_moveTarget), rb->_body->GetAngle());
                // SyncOut passes over sleeping bodies, so without waking it the transform would
                // not follow the teleport.
                rb->_body->SetAwake(true);
                continue;
            }
            moved.push_back({rb, rb->_body->GetLinearVelocity()});
            // The speed that closes the gap in one step: 0.5 units in 0.02 seconds takes 25 units
            // per second.
            rb->_body->SetLinearVelocity(ToB2(delta / dt));
        }

    _begun.clear();
    _world.Step(dt, VELOCITY_ITERATIONS, POSITION_ITERATIONS);
    ++_stepCount;
    for (const Saved& s : moved)
        if (s.rb->_body) s.rb->_body->SetLinearVelocity(s.velocity);

    // Transforms are written before Deliver, so contact callbacks see the positions after the
    // step. The closing Flush builds whatever was marked dirty along the way.
    SyncOut();
    GatherContacts();
    SnapResting();
    DiffContacts();
    Deliver();
    Flush();
}

// ---- layers, gravity ----------------------------------------------------------------------

bool PhysicsScene::LayersCollide(int a, int b) const { return ((_layerMatrix[a & 31] >> (b & 31)) & 1u) != 0; }

void PhysicsScene::IgnoreLayerCollision(int a, int b, bool ignore)
{
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Error("[Physics2D] IgnoreLayerCollision: layers must be 0..31, got {} and {}", a, b);
        return;
    }
    // Both rows change together because LayersCollide reads only the first layer's row. Ignoring 3
    // and 5 clears bit 5 of row 3 and bit 3 of row 5.
    if (ignore) {
        _layerMatrix[a] &= ~(1u << b);
        _layerMatrix[b] &= ~(1u << a);
    } else {
        _layerMatrix[a] |= 1u << b;
        _layerMatrix[b] |= 1u << a;
    }
    // Box2D does not ask the filter again for existing contacts by itself, so without this,
    // touching shapes would keep their old result.
    for (Collider2D* c : _colliders)
        if (c->_fixture) c->_fixture->Refilter();
}

Vector2 PhysicsScene::Gravity() const { return FromB2(_world.GetGravity()); }
void PhysicsScene::SetGravity(Vector2 g)
{
    _world.SetGravity(ToB2(g));
    // Sleeping bodies are not integrated, so they would ignore the new gravity until something
    // else woke them.
    for (b2Body* b = _world.GetBodyList(); b; b = b->GetNext())
        if (b->GetType() == b2_dynamicBody) b->SetAwake(true);
}

bool PhysicsScene::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB)
{
    auto* a = reinterpret_cast<Collider2D*>(fixtureA->GetUserData().pointer);
    auto* b = reinterpret_cast<Collider2D*>(fixtureB->GetUserData().pointer);
    if (!a || !b) return true;
    // Uses the layer last applied to the fixture, not the object's current one; SyncIn brings the
    // two together.
    return LayersCollide(a->_builtLayer, b->_builtLayer);
}

// ---- queries ------------------------------------------------------------------------------

Collider2D* PhysicsScene::QueryPoint(Vector2 point, int layerMask)
{
    Prepare();
    struct Callback final : b2QueryCallback {
        PhysicsScene* scene;
        b2Vec2 point;
        int mask;
        Collider2D* found = nullptr;
        bool ReportFixture(b2Fixture* fixture) override
        {
            auto* c = reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
            if (!c || (fixture->IsSensor() && !scene->queriesHitTriggers)) return true;
            // Bit n of the mask admits layer n, so 8 admits only layer 3 and -1 admits all. The
            // unsigned cast keeps the shift of a negative mask well defined.
            if (((static_cast<std::uint32_t>(mask) >> (c->GetGameObject().GetLayer() & 31)) & 1u) == 0) return true;
            // The tree search only compares bounding boxes, so the exact shape is tested here;
            // returning true moves on to the next candidate.
            if (!fixture->TestPoint(point)) return true;
            found = c;
            return false;
        }
    } callback;
    callback.scene = this;
    callback.point = ToB2(point);
    callback.mask = layerMask;
    b2AABB box;
    box.lowerBound = callback.point - b2Vec2(b2_epsilon, b2_epsilon);
    box.upperBound = callback.point + b2Vec2(b2_epsilon, b2_epsilon);
    _world.QueryAABB(&callback, box);
    return callback.found;
}

RaycastHit2D PhysicsScene::Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask)
{
    Prepare();
    RaycastHit2D hit;
    Vector2 dir = direction.Normalized();
    // Covers a zero direction, a distance of zero or less, and NaN, all of which return an empty
    // hit.
    if (dir == Vector2{} || !(distance > 0)) return hit;
    // Box2D needs a finite segment; "no limit" becomes a long one.
    float length = std::isfinite(distance) ? distance : 1.0e5f;
    struct Callback final : b2RayCastCallback {
        PhysicsScene* scene;
        int mask;
        RaycastHit2D* hit;
        float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override
        {
            auto* c = reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
            // Returning -1 makes Box2D skip this fixture and leave the ray at its current length.
            if (!c || (fixture->IsSensor() && !scene->queriesHitTriggers)) return -1;
            if (((static_cast<std::uint32_t>(mask) >> (c->GetGameObject().GetLayer() & 31)) & 1u) == 0) return -1;
            // Box2D reports fixtures in no fixed order. Each accepted hit shortens the ray, so the
            // last one written here is the nearest.
            hit->collider = c;
            hit->point = FromB2(point);
            hit->normal = FromB2(normal);
            hit->fraction = fraction;
            return fraction;  // keep looking for a nearer one
        }
    } callback;
    callback.scene = this;
    callback.mask = layerMask;
    callback.hit = &hit;
    _world.RayCast(&callback, ToB2(origin), ToB2(origin + dir * length));
    // The fraction refers to the segment actually cast. With no limit that is 1.0e5 long, so a
    // fraction of 0.0005 means a hit 50 units away.
    if (hit.collider) hit.distance = hit.fraction * length;
    if (hit.collider && std::isfinite(distance)) hit.fraction = hit.distance / distance;
    return hit;
}

}  // namespace Engine
