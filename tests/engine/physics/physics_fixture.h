/*
 * Lets a test describe a shape as a plain value, turn it into an object in the world, and read
 * back as text what the object met. Fixed and Moving start a plan, Round and OnLayer change a copy
 * of it, and Make builds the object. Watch then adds a journal component, and all the journals of
 * a test write to the one vector in the fixture, so its order is the order of delivery across
 * objects. The components hold that vector by reference, so the world has to be closed before the
 * fixture's members go.
 */
#pragma once
// A world on a manual clock for physics tests, with helpers that build bodies and shapes and a
// component that writes every contact callback into a journal.

#include "engine/box_collider2d.h"
#include "engine/circle_collider2d.h"
#include "engine/collider2d.h"
#include "engine/collision2d.h"
#include "engine/game_object.h"
#include "engine/physics2d.h"
#include "engine/rigidbody2d.h"
#include "engine/time.h"
#include "engine/world.h"
#include "fakes/headless_stage.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Journals "<object>:<Callback>:<other object>", leaving out stays unless asked.
class ContactJournal : public Engine::Component {
public:
    ContactJournal(std::vector<std::string>& journal, bool withStays = false)
        : _journal(journal)
        , _withStays(withStays)
    {
    }
    void OnTriggerEnter2D(Engine::Collider2D& other) override { Note("TriggerEnter", other); }
    void OnTriggerStay2D(Engine::Collider2D& other) override
    {
        // Counted whether or not stays are journaled, and for triggers only: collision stays are
        // neither counted nor written.
        ++stays;
        if (_withStays) Note("TriggerStay", other);
    }
    void OnTriggerExit2D(Engine::Collider2D& other) override { Note("TriggerExit", other); }
    void OnCollisionEnter2D(const Engine::Collision2D& c) override
    {
        // A copy, so the test can read it after the callback has returned. A later collision enter
        // replaces it.
        lastEnter = c;
        Note("CollisionEnter", *c.collider);
    }
    void OnCollisionExit2D(const Engine::Collision2D& c) override { Note("CollisionExit", *c.collider); }

    int stays = 0;
    std::optional<Engine::Collision2D> lastEnter;

private:
    void Note(const char* what, Engine::Collider2D& other)
    {
        // The first name is the object this component sits on, the last the object that holds the
        // other shape. For a shape on a child that is the child, not the object with the body.
        _journal.push_back(GetGameObject().Name() + ":" + what + ":" + other.GetGameObject().Name());
    }
    std::vector<std::string>& _journal;
    bool _withStays;
};

struct BodyPlan {
    Engine::Vector2 position{};
    Engine::Vector2 size{1, 1};
    bool trigger = false;
    std::optional<Engine::RigidbodyType2D> body;  // none: a static shape
    bool circle = false;
    int layer = 0;
};

// A static shape (no rigidbody).
inline BodyPlan Fixed(Engine::Vector2 position, Engine::Vector2 size = {1, 1}, bool trigger = false)
{
    BodyPlan s;
    s.position = position;
    s.size = size;
    s.trigger = trigger;
    return s;
}
// A shape on a rigidbody of `type`.
inline BodyPlan Moving(
    Engine::RigidbodyType2D type, Engine::Vector2 position, Engine::Vector2 size = {1, 1}, bool trigger = false)
{
    BodyPlan s = Fixed(position, size, trigger);
    s.body = type;
    return s;
}
inline BodyPlan Round(BodyPlan s)
{
    s.circle = true;
    return s;
}
inline BodyPlan OnLayer(BodyPlan s, int layer)
{
    s.layer = layer;
    return s;
}

// The headless stage with frames of one physics step.
class PhysicsTest : public TestFakes::HeadlessStage {
protected:
    PhysicsTest()
        : HeadlessStage({.frameStep = Engine::Physics2D::FIXED_STEP})
    {
    }
    // The journal belongs to this derived class and would be destroyed before the base's members,
    // world included, so the world is closed here while the journal still exists.
    void TearDown() override { CloseWorld(); }
    Engine::GameObject* Make(const std::string& name, const BodyPlan& plan)
    {
        Engine::GameObject* o = Engine::GameObject::Create(name);
        o->GetTransform().SetPosition(plan.position);
        o->SetLayer(plan.layer);
        // Tests whether a type was given, not which one. Without one the object gets no rigidbody,
        // and Body must not be called on it.
        if (plan.body) o->AddComponent<Engine::Rigidbody2D>()->SetBodyType(*plan.body);
        Engine::Collider2D* shape = nullptr;
        if (plan.circle) {
            auto* c = o->AddComponent<Engine::CircleCollider2D>();
            // For a circle, size.x is the diameter and size.y is ignored: {1, 1} gives a radius of
            // 0.5.
            c->SetRadius(plan.size.x / 2);
            shape = c;
        } else {
            auto* b = o->AddComponent<Engine::BoxCollider2D>();
            b->SetSize(plan.size);
            shape = b;
        }
        shape->SetIsTrigger(plan.trigger);
        return o;
    }
    ContactJournal* Watch(Engine::GameObject* o, bool withStays = false)
    {
        // Each call adds one more component, so watching an object twice writes its events twice.
        return o->AddComponent<ContactJournal>(journal, withStays);
    }
    static Engine::Rigidbody2D& Body(Engine::GameObject* o) { return *o->GetComponent<Engine::Rigidbody2D>(); }

    std::vector<std::string> journal;  // outlives the world
};
