#pragma once
// The physics world behind Physics2D, Rigidbody2D and Collider2D: one per engine World, holding
// the b2World, the registered bodies and shapes, the contact bookkeeping and the layer matrix.
// Internal to the physics module.

#include "engine/collider2d.h"
#include "engine/collision2d.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/raycast_hit2d.h"
#include "engine/rigidbody2d.h"

#include <box2d/box2d.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

class World;

class PhysicsScene final : public b2ContactFilter, public b2ContactListener {
public:
    PhysicsScene();
    ~PhysicsScene() override;
    PhysicsScene(const PhysicsScene&) = delete;
    PhysicsScene& operator=(const PhysicsScene&) = delete;

    // The scene of World::Current(), made (and hooked into the frame) on first use.
    static std::shared_ptr<PhysicsScene> ForCurrentWorld();

    b2World& GetWorld() { return _world; }

    // Registration: a shape or body is registered while it is enabled in an active object.
    void Register(Collider2D& collider);
    void Unregister(Collider2D& collider);
    void Register(Rigidbody2D& body);
    void Unregister(Rigidbody2D& body);
    void MarkDirty(Collider2D& collider);
    // Rebuilds the shapes on the body's object and below that are not yet on the body.
    void AdoptShapes(Rigidbody2D& body);

    // Builds pending shapes and copies transforms moved by game code into the bodies.
    void Prepare();
    // The frame hook: accumulates game time and runs the fixed steps.
    void FrameStep();
    // One step with its contact delivery.
    void Step(float dt);

    // Frees the shape's fixture (and its own static body) now.
    void ReleaseCollider(Collider2D& collider);
    // Detaches every shape from the body, then destroys it.
    void ReleaseBody(Rigidbody2D& body);
    b2Body* CreateBody(Rigidbody2D& body);

    bool LayersCollide(int a, int b) const;
    void IgnoreLayerCollision(int a, int b, bool ignore);
    Vector2 Gravity() const;
    void SetGravity(Vector2 gravity);
    bool queriesHitTriggers = true;

    // Queries (they call Prepare first).
    template <class Visit> void QueryShape(const b2Shape& shape, const b2Transform& xf, int layerMask, Visit&& visit);
    Collider2D* QueryPoint(Vector2 point, int layerMask);
    RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask);

    // Contacts after the last step, for GetContacts / IsTouching.
    int ContactsOf(
        const Collider2D* collider, const Rigidbody2D* body, std::vector<Collider2D*>& out, bool includeTriggers) const;

    long long StepCount() const { return _stepCount; }
    int BodyCount() { return _world.GetBodyCount(); }
    bool Delivering() const { return _delivering; }

    // b2ContactFilter, b2ContactListener.
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
    void BeginContact(b2Contact* contact) override;

    // Called by the hook's owner when the engine World goes away.
    void DetachFromWorld() { _owner = nullptr; }

private:
    struct Pair {
        std::uint64_t keyA = 0, keyB = 0;  // keyA < keyB
        WeakRef<Collider2D> a, b;
        Collider2D* rawA = nullptr;  // valid while the step's contacts are gathered
        Collider2D* rawB = nullptr;
        b2Contact* contact = nullptr;  // the Box2D contact, or nullptr for one we made
        bool trigger = false;
        bool operator<(const Pair& o) const { return keyA != o.keyA ? keyA < o.keyA : keyB < o.keyB; }
        bool SameKey(const Pair& o) const { return keyA == o.keyA && keyB == o.keyB; }
    };
    enum class EventKind { Enter, Stay, Exit };
    struct Event {
        EventKind kind;
        bool trigger;
        WeakRef<Collider2D> a, b;
        Collision2D forA;  // filled for collision enters (points, normal as seen by a)
    };
    struct Begun {
        std::uint64_t keyA, keyB;
        Vector2 relativeVelocity;  // b's velocity relative to a's when the contact began
    };

    void Flush();
    void Build(Collider2D& collider);
    void SyncIn();
    void SyncOut();
    void GatherContacts();
    void AddKinematicContacts();
    void DiffContacts();
    void SnapResting();
    void Deliver();
    void DeliverSide(const Event& e, Collider2D& self, Collider2D& other, const Collision2D* info);
    Pair MakePair(Collider2D& x, Collider2D& y, bool trigger, b2Contact* contact) const;
    void FillCollision(const Pair& pair, Collision2D& forA);

    b2World _world;
    World* _owner = nullptr;
    std::vector<Collider2D*> _colliders;
    std::vector<Rigidbody2D*> _bodies;
    bool _anyDirty = false;
    std::array<std::uint32_t, 32> _layerMatrix{};  // bit b of row a: layers a and b meet
    float _accumulator = 0;
    long long _stepCount = 0;
    bool _delivering = false;
    std::vector<Pair> _pairs;    // touching after the last step, sorted
    std::vector<Pair> _current;  // gathered during a step
    std::vector<Event> _events;
    std::vector<Begun> _begun;
    std::vector<Component*> _targets;
};

// Orders the two shapes of a pair (and so the callbacks): creation order.
inline std::uint64_t PhysicsKey(const Collider2D& collider) { return collider._serial; }
inline b2Vec2 ToB2(Vector2 v) { return {v.x, v.y}; }
inline Vector2 FromB2(b2Vec2 v) { return {v.x, v.y}; }

template <class Visit>
void PhysicsScene::QueryShape(const b2Shape& shape, const b2Transform& xf, int layerMask, Visit&& visit)
{
    Prepare();
    b2AABB box;
    shape.ComputeAABB(&box, xf, 0);
    struct Callback final : b2QueryCallback {
        PhysicsScene* scene;
        const b2Shape* shape;
        b2Transform xf;
        int mask;
        Visit* visit;
        bool ReportFixture(b2Fixture* fixture) override
        {
            auto* c = reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
            if (!c) return true;
            if (fixture->IsSensor() && !scene->queriesHitTriggers) return true;
            if (((static_cast<std::uint32_t>(mask) >> (c->GetGameObject().GetLayer() & 31)) & 1u) == 0) return true;
            const b2Transform& other = fixture->GetBody()->GetTransform();
            for (int child = 0; child < fixture->GetShape()->GetChildCount(); ++child)
                if (b2TestOverlap(shape, 0, fixture->GetShape(), child, xf, other)) return (*visit)(c);
            return true;
        }
    } callback;
    callback.scene = this;
    callback.shape = &shape;
    callback.xf = xf;
    callback.mask = layerMask;
    callback.visit = &visit;
    _world.QueryAABB(&callback, box);
}

}  // namespace Engine
