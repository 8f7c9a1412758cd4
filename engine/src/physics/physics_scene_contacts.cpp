// Contact bookkeeping: after each step the touching pairs are gathered (Box2D's contacts plus
// the ones Box2D never makes for kinematic bodies), compared with the previous step's, and the
// differences delivered as Enter/Stay/Exit callbacks.
#include "physics_scene.h"

#include "engine/game_object.h"
#include "engine/log.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace Engine {
namespace {

// The fixture's user data carries the Collider2D pointer as an integer. A fixture that was given
// none yields null, and the code that begins or gathers contacts skips it.
Collider2D* ColliderOf(b2Fixture* fixture) { return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer); }

Rigidbody2D* RigidbodyOf(b2Body* body) { return reinterpret_cast<Rigidbody2D*>(body->GetUserData().pointer); }

// The manifold of two overlapping shapes that have no Box2D contact; the normal points from
// `fa` to `fb`.
int ManifoldOf(const b2Fixture* fa, const b2Fixture* fb, b2WorldManifold& out)
{
    const b2Shape* sa = fa->GetShape();
    const b2Shape* sb = fb->GetShape();
    const b2Transform& xa = fa->GetBody()->GetTransform();
    const b2Transform& xb = fb->GetBody()->GetTransform();
    b2Manifold m;
    // A pair of shape types that no branch below handles, such as an edge against a polygon, keeps
    // this zero count and so returns 0 with `out` left unwritten.
    m.pointCount = 0;
    bool flipped = false;
    auto circle = [](const b2Shape* s) { return static_cast<const b2CircleShape*>(s); };
    auto polygon = [](const b2Shape* s) { return static_cast<const b2PolygonShape*>(s); };
    if (sa->GetType() == b2Shape::e_circle && sb->GetType() == b2Shape::e_circle) {
        b2CollideCircles(&m, circle(sa), xa, circle(sb), xb);
    } else if (sa->GetType() == b2Shape::e_polygon && sb->GetType() == b2Shape::e_circle) {
        b2CollidePolygonAndCircle(&m, polygon(sa), xa, circle(sb), xb);
    } else if (sa->GetType() == b2Shape::e_circle && sb->GetType() == b2Shape::e_polygon) {
        // Box2D wants the polygon first, so the circle and polygon trade places here and the
        // manifold comes out relative to `sb`.
        b2CollidePolygonAndCircle(&m, polygon(sb), xb, circle(sa), xa);
        flipped = true;
    } else if (sa->GetType() == b2Shape::e_polygon && sb->GetType() == b2Shape::e_polygon) {
        b2CollidePolygons(&m, polygon(sa), xa, polygon(sb), xb);
    }
    if (m.pointCount == 0) return 0;
    if (flipped) {
        // Transforms and radii must follow the order used in the collide call. The normal then
        // points from `fb` to `fa`, and negating it restores the promised direction.
        out.Initialize(&m, xb, sb->m_radius, xa, sa->m_radius);
        out.normal = -out.normal;
    } else {
        out.Initialize(&m, xa, sa->m_radius, xb, sb->m_radius);
    }
    return m.pointCount;
}

// `kind` is the numeric value of an EventKind, so the columns have to stay in the order Enter,
// Stay, Exit. The collision stay name only keeps the columns aligned, since DiffContacts emits no
// such event.
const char* CallbackName(bool trigger, int kind)
{
    static const char* const names[2][3] = {
        {"OnCollisionEnter2D", "OnCollisionStay2D", "OnCollisionExit2D"},
        {"OnTriggerEnter2D", "OnTriggerStay2D", "OnTriggerExit2D"},
    };
    return names[trigger ? 1 : 0][kind];
}

}  // namespace

// Orders the two colliders by key, so the same two shapes give the same pair whichever one is
// passed first: keys 9 and 4 are stored as keyA 4 and keyB 9. Comparing one step with the next and
// finding the entry in `_begun` both depend on this.
PhysicsScene::Pair PhysicsScene::MakePair(Collider2D& x, Collider2D& y, bool trigger, b2Contact* contact) const
{
    Pair p;
    std::uint64_t kx = PhysicsKey(x), ky = PhysicsKey(y);
    Collider2D* a = &x;
    Collider2D* b = &y;
    if (ky < kx) {
        std::swap(a, b);
        std::swap(kx, ky);
    }
    p.keyA = kx;
    p.keyB = ky;
    p.a = a;
    p.b = b;
    // The raw pointers serve only the current step; DiffContacts clears them once the events are
    // built.
    p.rawA = a;
    p.rawB = b;
    p.contact = contact;
    p.trigger = trigger;
    return p;
}

// Records how fast two shapes met, under the same key order MakePair uses, so that FillCollision
// can find it after the step, when the solver has already changed the velocities.
void PhysicsScene::BeginContact(b2Contact* contact)
{
    Collider2D* a = ColliderOf(contact->GetFixtureA());
    Collider2D* b = ColliderOf(contact->GetFixtureB());
    if (!a || !b) return;
    // Velocities before the solver acts: what the shapes met with.
    Vector2 relative = FromB2(
        contact->GetFixtureB()->GetBody()->GetLinearVelocity() - contact->GetFixtureA()->GetBody()->GetLinearVelocity());
    std::uint64_t ka = PhysicsKey(*a), kb = PhysicsKey(*b);
    // The velocity is that of B relative to A, so swapping the keys must also flip its sign. With
    // keys 7 and 3 and a velocity of (2, 0), the entry becomes 3, 7 and (-2, 0).
    if (kb < ka) {
        std::swap(ka, kb);
        relative = -relative;
    }
    _begun.push_back({ka, kb, relative});
}

// Rebuilds `_current` and the `_supported` flags from the state after the step. SnapResting reads
// the flags and DiffContacts reads the list, so both have to run after this.
void PhysicsScene::GatherContacts()
{
    _current.clear();
    // The loop below only ever sets the flag, so a body that has left the ground would keep it
    // without this reset.
    for (Rigidbody2D* rb : _bodies) rb->_supported = false;

    for (b2Contact* c = _world.GetContactList(); c; c = c->GetNext()) {
        // Box2D keeps a contact as soon as the bounding boxes overlap; only IsTouching says that
        // the shapes themselves meet.
        if (!c->IsTouching() || !c->IsEnabled()) continue;
        b2Fixture* fa = c->GetFixtureA();
        b2Fixture* fb = c->GetFixtureB();
        Collider2D* ca = ColliderOf(fa);
        Collider2D* cb = ColliderOf(fb);
        if (!ca || !cb) continue;
        bool trigger = fa->IsSensor() || fb->IsSensor();
        _current.push_back(MakePair(*ca, *cb, trigger, c));
        // A sensor holds nothing up, so trigger pairs are recorded but never mark a body as
        // supported.
        if (trigger) continue;

        // Standing on something: the normal (from A to B) points down from a body resting on B.
        b2Body* ba = fa->GetBody();
        b2Body* bb = fb->GetBody();
        bool dynamicA = ba->GetType() == b2_dynamicBody;
        bool dynamicB = bb->GetType() == b2_dynamicBody;
        if (!dynamicA && !dynamicB) continue;
        b2WorldManifold wm;
        c->GetWorldManifold(&wm);
        // The normal has length one, so -0.5 is the cosine limit for 60 degrees from straight
        // down. Flat ground under A gives -1 and counts; a vertical wall gives 0 and does not.
        if (dynamicA && wm.normal.y < -0.5f)
            if (Rigidbody2D* rb = RigidbodyOf(ba)) rb->_supported = true;
        if (dynamicB && wm.normal.y > 0.5f)
            if (Rigidbody2D* rb = RigidbodyOf(bb)) rb->_supported = true;
    }
    AddKinematicContacts();
    // DiffContacts merges this list with the previous one and needs both sorted, so the kinematic
    // pairs have to be added before this.
    std::sort(_current.begin(), _current.end());
}

// Box2D skips every pair of non-dynamic bodies, even sensors. A kinematic body still has to
// meet triggers (a held hero flying through pickups, thrown stars hitting enemies): test the
// shapes of each kinematic body against the static and kinematic shapes their boxes overlap.
void PhysicsScene::AddKinematicContacts()
{
    // One object serves all the queries; its fields describe the kinematic fixture being tested
    // and are refilled before each query. Every path of ReportFixture returns true, because false
    // would end the query and lose the remaining overlaps.
    struct Callback final : b2QueryCallback {
        PhysicsScene* scene;
        Rigidbody2D* rb;
        b2Fixture* fixture;
        Collider2D* collider;
        std::uint64_t key;
        bool ReportFixture(b2Fixture* other) override
        {
            b2Body* body = other->GetBody();
            // Pairs with a dynamic body already have a Box2D contact and would be listed twice if
            // they were added here.
            if (body == fixture->GetBody() || body->GetType() == b2_dynamicBody) return true;
            Collider2D* d = ColliderOf(other);
            if (!d) return true;
            // Two kinematic bodies: the one with the smaller key reports the pair.
            if (body->GetType() == b2_kinematicBody && PhysicsKey(*d) < key) return true;
            bool trigger = fixture->IsSensor() || other->IsSensor();
            // Triggers are reported for any kinematic body, but two solid shapes only when at
            // least one of the bodies asks for full kinematic contacts.
            if (!trigger) {
                Rigidbody2D* otherRb = RigidbodyOf(body);
                if (!rb->_fullKinematicContacts && !(otherRb && otherRb->_fullKinematicContacts)) return true;
            }
            // An AABB query applies no collision filter, so the layers have to be compared by
            // hand.
            if (!scene->LayersCollide(collider->_builtLayer, d->_builtLayer)) return true;
            // The query compares only the bounding boxes, which Box2D enlarges by a margin, so the
            // exact shapes are tested before the pair counts as touching.
            if (!b2TestOverlap(fixture->GetShape(), 0, other->GetShape(), 0, fixture->GetBody()->GetTransform(),
                    body->GetTransform()))
                return true;
            // The null contact tells FillCollision to work out the manifold itself.
            scene->_current.push_back(scene->MakePair(*collider, *d, trigger, nullptr));
            return true;
        }
    } callback;
    callback.scene = this;
    for (Rigidbody2D* rb : _bodies) {
        b2Body* body = rb->_body;
        // Box2D removes a disabled body's fixtures from its broad phase, so they would have no box
        // for GetAABB to return.
        if (!body || body->GetType() != b2_kinematicBody || !body->IsEnabled()) continue;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            Collider2D* c = ColliderOf(f);
            if (!c) continue;
            callback.rb = rb;
            callback.fixture = f;
            callback.collider = c;
            callback.key = PhysicsKey(*c);
            _world.QueryAABB(&callback, f->GetAABB(0));
        }
    }
}

// Clears a tiny vertical speed on dynamic bodies that GatherContacts found standing on something.
// The horizontal speed is kept, so a sliding body goes on sliding.
void PhysicsScene::SnapResting()
{
    for (Rigidbody2D* rb : _bodies) {
        b2Body* body = rb->_body;
        if (!rb->_supported || !body || body->GetType() != b2_dynamicBody) continue;
        b2Vec2 v = body->GetLinearVelocity();
        if (v.y != 0 && std::fabs(v.y) < Rigidbody2D::RESTING_SPEED) {
            v.y = 0;
            body->SetLinearVelocity(v);
        }
    }
}

// Describes the collision as `pair.a` sees it; Deliver mirrors the result for the other side. It
// uses the raw pointers and the contact, so it must run before DiffContacts clears them.
void PhysicsScene::FillCollision(const Pair& pair, Collision2D& forA)
{
    b2WorldManifold wm;
    int count = 0;
    bool towardsA = false;  // whether wm.normal already points from b to a
    if (pair.contact) {
        count = pair.contact->GetManifold()->pointCount;
        pair.contact->GetWorldManifold(&wm);
        // Box2D's normal points from its fixture A to its fixture B.
        towardsA = ColliderOf(pair.contact->GetFixtureA()) != pair.rawA;
    } else if (pair.rawA->_fixture && pair.rawB->_fixture) {
        count = ManifoldOf(pair.rawA->_fixture, pair.rawB->_fixture, wm);
    }
    Vector2 normal = FromB2(wm.normal);
    // The stored normal points from b to a. If a rests on b and Box2D reports (0, -1) from a to b,
    // it becomes (0, 1), the direction in which a is pushed.
    if (!towardsA) normal = -normal;
    // A Box2D manifold holds at most two points, and the clamp keeps the loop below within that.
    forA.contactCount = static_cast<std::size_t>(std::clamp(count, 0, 2));
    for (std::size_t k = 0; k < forA.contactCount; ++k)
        forA.contacts[k] = {FromB2(wm.points[k]), normal, wm.separations[k]};

    auto begun = std::find_if(
        _begun.begin(), _begun.end(), [&](const Begun& b) { return b.keyA == pair.keyA && b.keyB == pair.keyB; });
    // A recorded entry is preferred because it predates the solver. The search takes the first
    // match if the same pair began touching more than once.
    if (begun != _begun.end()) {
        forA.relativeVelocity = begun->relativeVelocity;
    } else {
        // Pairs without an entry, such as those from AddKinematicContacts, use the present
        // velocities, again b relative to a.
        b2Body* ba = pair.rawA->_body;
        b2Body* bb = pair.rawB->_body;
        if (ba && bb) forA.relativeVelocity = FromB2(bb->GetLinearVelocity() - ba->GetLinearVelocity());
    }
}

// Walks the previous and the current pairs, both sorted, in a single merge. With previous P, R and
// current Q, R in sort order, P gives Exit, Q gives Enter and R gives Stay.
void PhysicsScene::DiffContacts()
{
    _events.clear();
    auto emit = [&](EventKind kind, const Pair& p, bool trigger) {
        // A collision has no stay callback.
        if (kind == EventKind::Stay && !trigger) return;
        Event e{kind, trigger, p.a, p.b, {}};
        if (kind == EventKind::Enter && !trigger) FillCollision(p, e.forA);
        _events.push_back(e);
    };
    std::size_t i = 0, j = 0;
    while (i < _pairs.size() || j < _current.size()) {
        if (j == _current.size() || (i < _pairs.size() && _pairs[i] < _current[j])) {
            emit(EventKind::Exit, _pairs[i], _pairs[i].trigger);
            ++i;
        } else if (i == _pairs.size() || _current[j] < _pairs[i]) {
            emit(EventKind::Enter, _current[j], _current[j].trigger);
            ++j;
        } else {
            // The pair is in both lists. If its trigger flag changed, the old kind gets its Exit
            // before the new kind gets its Enter, so each Enter is matched by an Exit of the same
            // kind.
            if (_pairs[i].trigger == _current[j].trigger) {
                emit(EventKind::Stay, _current[j], _current[j].trigger);
            } else {  // switched between solid and trigger while touching
                emit(EventKind::Exit, _pairs[i], _pairs[i].trigger);
                emit(EventKind::Enter, _current[j], _current[j].trigger);
            }
            ++i;
            ++j;
        }
    }
    // This step's pairs become the baseline for the next comparison and the data ContactsOf reads.
    // The old buffer goes back to `_current`, which GatherContacts clears and refills.
    _pairs.swap(_current);
    for (Pair& p : _pairs) {  // only the handles stay valid past this step
        p.rawA = p.rawB = nullptr;
        p.contact = nullptr;
    }
}

// Sends the events DiffContacts prepared to both sides of each pair. The handles are resolved
// event by event, because a callback for an earlier event may have freed a shape.
void PhysicsScene::Deliver()
{
    _delivering = true;
    for (std::size_t i = 0; i < _events.size(); ++i) {
        // This reference, which DeliverSide also receives, points into `_events`, so the vector
        // must not change before the loop ends.
        const Event& e = _events[i];
        Collider2D* a = e.a.Get();
        Collider2D* b = e.b.Get();
        if (!a || !b) continue;  // a shape freed since: nothing to name it by
        if (e.trigger) {
            DeliverSide(e, *a, *b, nullptr);
            DeliverSide(e, *b, *a, nullptr);
            continue;
        }
        // Each side sees the other shape as `collider` and its own as `otherCollider`. Exit events
        // carry no contact points, as FillCollision runs only for Enter.
        Collision2D forA = e.forA;
        forA.collider = b;
        forA.otherCollider = a;
        forA.rigidbody = b->AttachedRigidbody();
        forA.otherRigidbody = a->AttachedRigidbody();
        Collision2D forB = forA;
        std::swap(forB.collider, forB.otherCollider);
        std::swap(forB.rigidbody, forB.otherRigidbody);
        // Seen from b, velocity and normals are reversed: (0, -5) for a is (0, 5) for b. Points
        // and separations are the same for both.
        forB.relativeVelocity = -forA.relativeVelocity;
        for (std::size_t k = 0; k < forB.contactCount; ++k) forB.contacts[k].normal = -forA.contacts[k].normal;
        DeliverSide(e, *a, *b, &forA);
        DeliverSide(e, *b, *a, &forB);
    }
    _events.clear();
    _delivering = false;
}

// Calls the matching callback on the components of the collider's object, then on those of its
// rigidbody's object if that is a different one. `info` is null for triggers and must be set for
// collisions.
void PhysicsScene::DeliverSide(const Event& e, Collider2D& self, Collider2D& other, const Collision2D* info)
{
    _targets.clear();
    auto collect = [&](GameObject& go) {
        // An inactive or destroyed object gets no callbacks, not even Exit.
        if (go.IsDestroyed() || !go.ActiveInHierarchy()) return;
        for (const auto& c : go.Components()) _targets.push_back(c.get());
    };
    collect(self.GetGameObject());
    if (Rigidbody2D* rb = self.AttachedRigidbody(); rb && &rb->GetGameObject() != &self.GetGameObject())
        collect(rb->GetGameObject());

    // Callbacks may add components to these objects; the list was copied first.
    std::vector<Component*> targets;
    // Taking the list into a local leaves `_targets` empty, so a nested delivery could not alter
    // the list being walked.
    targets.swap(_targets);
    for (Component* c : targets) {
        // Checked right before each call, since a callback earlier in the list may have destroyed
        // this component.
        if (c->IsDestroyed()) continue;
        // The try block is inside the loop so that one throwing component does not keep the others
        // from being called.
        try {
            if (e.trigger) {
                switch (e.kind) {
                case EventKind::Enter:
                    c->OnTriggerEnter2D(other);
                    break;
                case EventKind::Stay:
                    c->OnTriggerStay2D(other);
                    break;
                case EventKind::Exit:
                    c->OnTriggerExit2D(other);
                    break;
                }
            } else if (e.kind == EventKind::Enter) {
                c->OnCollisionEnter2D(*info);
            } else if (e.kind == EventKind::Exit) {
                c->OnCollisionExit2D(*info);
            }
        } catch (const std::exception& ex) {
            Log::Error("[Physics2D] {} of a component on \"{}\" threw: {}",
                CallbackName(e.trigger, static_cast<int>(e.kind)), self.GetGameObject().Name(), ex.what());
        } catch (...) {
            Log::Error("[Physics2D] {} of a component on \"{}\" threw",
                CallbackName(e.trigger, static_cast<int>(e.kind)), self.GetGameObject().Name());
        }
    }
    targets.clear();
    _targets.swap(targets);  // keep the capacity
}

// Appends to `out` without clearing it and returns how many were added, judged by the last
// compared step. A given `collider` takes precedence over `body`. A shape touching two colliders
// of the same body is listed twice.
int PhysicsScene::ContactsOf(
    const Collider2D* collider, const Rigidbody2D* body, std::vector<Collider2D*>& out, bool includeTriggers) const
{
    // The null test on `body` keeps colliders without a rigidbody from matching when neither
    // argument is given.
    auto mine = [&](const Collider2D* c) { return collider ? c == collider : (body && c->_rigidbody == body); };
    int added = 0;
    for (const Pair& p : _pairs) {
        if (p.trigger && !includeTriggers) continue;
        Collider2D* a = p.a.Get();
        Collider2D* b = p.b.Get();
        if (!a || !b) continue;
        Collider2D* other = nullptr;
        // Exactly one side must match, so two shapes of the same body touching each other are not
        // reported.
        if (mine(a) && !mine(b))
            other = b;
        else if (mine(b) && !mine(a))
            other = a;
        if (!other || !other->_fixture) continue;
        out.push_back(other);
        ++added;
    }
    return added;
}

}  // namespace Engine
