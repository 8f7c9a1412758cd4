/*
 * Couples a component to a Box2D body that is created on first enable, or earlier if a velocity is
 * set. Most setters store their value and pass it on only if the body exists. Disabling keeps the
 * body but switches it off, while destruction hands it back to the scene. Angles are in degrees at
 * the interface and in radians inside Box2D. The mass chosen by the game has to be applied again
 * whenever Box2D recomputes its own.
 */
#include "engine/rigidbody2d.h"

#include "engine/collider2d.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/transform.h"
#include "physics_scene.h"

namespace Engine {
namespace {

b2BodyType BodyTypeOf(RigidbodyType2D type)
{
    switch (type) {
    case RigidbodyType2D::Kinematic:
        return b2_kinematicBody;
    case RigidbodyType2D::Static:
        return b2_staticBody;
    case RigidbodyType2D::Dynamic:
        break;
    }
    return b2_dynamicBody;
}

}  // namespace

Rigidbody2D::Rigidbody2D() = default;

Rigidbody2D::~Rigidbody2D()
{
    // OnDestroy may have made both calls already, so the scene has to accept a body that was
    // released before.
    if (_scene) {
        _scene->ReleaseBody(*this);
        _scene->Unregister(*this);
    }
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type)
{
    if (type == _bodyType) return;
    _bodyType = type;
    if (_body) {
        _body->SetType(BodyTypeOf(type));
        // Box2D's SetType recomputes the mass from the shapes, which would discard the one the
        // game chose.
        ApplyMass();
    }
}

void Rigidbody2D::SetIsKinematic(bool kinematic)
{
    SetBodyType(kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
}

Vector2 Rigidbody2D::Velocity() const { return _body ? FromB2(_body->GetLinearVelocity()) : Vector2{}; }

void Rigidbody2D::SetVelocity(Vector2 velocity)
{
    // A velocity has no field of its own to wait in, so the body is created now, even before
    // OnEnable.
    if (!_body) {
        if (!_scene) _scene = PhysicsScene::ForCurrentWorld();
        _body = _scene->CreateBody(*this);
    }
    _body->SetLinearVelocity(Engine::ToB2(velocity));
}

float Rigidbody2D::AngularVelocity() const { return _body ? _body->GetAngularVelocity() * Mathf::Rad2Deg : 0.0f; }

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond)
{
    if (!_body) {
        if (!_scene) _scene = PhysicsScene::ForCurrentWorld();
        _body = _scene->CreateBody(*this);
    }
    _body->SetAngularVelocity(degreesPerSecond * Mathf::Deg2Rad);
}

void Rigidbody2D::SetGravityScale(float scale)
{
    _gravityScale = scale;
    if (_body) {
        _body->SetGravityScale(scale);
        // A sleeping body is not simulated and would ignore the new gravity until something else
        // woke it.
        _body->SetAwake(true);
    }
}

void Rigidbody2D::SetMass(float mass)
{
    // Written as a negation so that NaN is rejected along with zero and negative values.
    if (!(mass > 0)) {
        Log::Warning("[Physics2D] Rigidbody2D on \"{}\": mass must be positive, got {}; keeping {}",
            GetGameObject().Name(), mass, _mass);
        return;
    }
    _mass = mass;
    ApplyMass();
}

void Rigidbody2D::SetFreezeRotation(bool freeze)
{
    _freezeRotation = freeze;
    if (_body) {
        _body->SetFixedRotation(freeze);
        // SetFixedRotation makes Box2D recompute the mass too.
        ApplyMass();
    }
}

void Rigidbody2D::SetSimulated(bool simulated)
{
    _simulated = simulated;
    ApplyEnabled();
}

void Rigidbody2D::SetUseFullKinematicContacts(bool full) { _fullKinematicContacts = full; }

Vector2 Rigidbody2D::Position() const { return _body ? FromB2(_body->GetPosition()) : GetTransform().Position(); }

float Rigidbody2D::Rotation() const { return _body ? _body->GetAngle() * Mathf::Rad2Deg : GetTransform().Rotation(); }

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode)
{
    // Without a body the force is dropped, not kept for later.
    if (!_body) return;
    if (mode == ForceMode2D::Impulse)
        _body->ApplyLinearImpulseToCenter(Engine::ToB2(force), true);
    else
        _body->ApplyForceToCenter(Engine::ToB2(force), true);
}

void Rigidbody2D::MovePosition(Vector2 position)
{
    // Only notes the target; nothing moves here, and a second call replaces a target that is still
    // waiting.
    _hasMove = true;
    _moveTarget = position;
}

bool Rigidbody2D::IsAwake() const { return _body && _body->IsAwake(); }

void Rigidbody2D::WakeUp()
{
    if (_body) _body->SetAwake(true);
}

int Rigidbody2D::GetContacts(std::vector<Collider2D*>& contacts, bool includeTriggers) const
{
    // The null collider makes ContactsOf match by body, so contacts of all its shapes are
    // included.
    return _scene ? _scene->ContactsOf(nullptr, this, contacts, includeTriggers) : 0;
}

bool Rigidbody2D::IsTouching(const Collider2D& other) const
{
    std::vector<Collider2D*> contacts;
    GetContacts(contacts, true);
    for (Collider2D* c : contacts)
        if (c == &other) return true;
    return false;
}

void Rigidbody2D::ApplyMass()
{
    if (!_body || _body->GetType() != b2_dynamicBody) return;
    // Box2D derives mass from the shapes' density; the game sets the mass itself, so keep the
    // shapes' centre and scale their inertia to the chosen mass.
    _body->ResetMassData();
    b2MassData data;
    _body->GetMassData(&data);
    float shapesMass = data.mass;
    b2MassData wanted;
    wanted.mass = _mass;
    wanted.center = data.center;
    if (shapesMass > 0) {
        // Box2D gives the inertia about the body's origin, but only the part about the centre of
        // mass scales with mass. With shapes of mass 2, inertia 10 and a centre 1 away, the
        // central part is 8; for a chosen mass of 4 the result is 8 * 2 + 4 * 1 = 20.
        float centerInertia = data.I - shapesMass * b2Dot(data.center, data.center);
        wanted.I = centerInertia * (_mass / shapesMass) + _mass * b2Dot(data.center, data.center);
    } else {
        // With no mass from shapes there is nothing to scale, and this branch also avoids dividing
        // by zero.
        wanted.center.SetZero();
        wanted.I = 0;
    }
    _body->SetMassData(&wanted);
}

void Rigidbody2D::ApplyEnabled()
{
    // Both switches must be on, so setting `simulated` on a disabled component does not bring the
    // body back.
    if (_body) _body->SetEnabled(_active && _simulated);
}

void Rigidbody2D::OnEnable()
{
    if (!_scene) _scene = PhysicsScene::ForCurrentWorld();
    _active = true;
    if (!_body) {
        _body = _scene->CreateBody(*this);
    } else {
        // Moved while inactive: start from where the object is now.
        Transform& t = GetTransform();
        _body->SetTransform(Engine::ToB2(t.Position()), t.Rotation() * Mathf::Deg2Rad);
        _syncedPosition = t.Position();
        _syncedRotation = t.Rotation();
    }
    ApplyEnabled();
    _scene->Register(*this);
    // Shapes below that were static (or on another body) now move with this one.
    _scene->AdoptShapes(*this);
}

void Rigidbody2D::OnDisable()
{
    // The body stays allocated, and OnEnable later moves it to wherever the object is by then.
    _active = false;
    ApplyEnabled();
    if (_scene) _scene->Unregister(*this);
}

void Rigidbody2D::OnDestroy()
{
    _active = false;
    if (!_scene) return;
    _scene->ReleaseBody(*this);
    _scene->Unregister(*this);
}

}  // namespace Engine
