#pragma once
// A 2D rigid body: moves its object by physics. The shapes (Collider2D) on its object and on
// child objects without a body of their own move with it.
//
// Body types: Dynamic (gravity, forces and contacts move it), Kinematic ("held": only the
// velocity or position set by code moves it; it pushes dynamic bodies and is not pushed) and
// Static. The settings may be changed at any time, also before the object is first activated.
//
// Transform sync: after each physics step the object's transform is set to the body's pose;
// before each step a transform written by game code (a teleport, a steered x) is copied into
// the body, keeping its velocity.
//
// Resting: after a step, a dynamic body that stands on a solid shape below it and whose
// vertical speed is under RESTING_SPEED has its vertical velocity set to exactly 0, so "has
// landed" can be tested with `Velocity().y == 0`.
//
// Kinematic contacts: Box2D makes no contacts between two non-dynamic bodies. The physics world
// adds them for kinematic bodies itself: after each step it tests the shapes of every kinematic
// body against the static and kinematic shapes it overlaps and reports trigger contacts when one
// of the two is a trigger, and collision contacts (without a push) too when
// `UseFullKinematicContacts` is set on the kinematic body.

#include "engine/component.h"
#include "engine/math.h"

#include <memory>
#include <vector>

class b2Body;

namespace Engine {

class Collider2D;
class PhysicsScene;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

enum class ForceMode2D {
    Force,    // continuous, in newtons: applied over the next step
    Impulse,  // instantaneous change of momentum
};

class Rigidbody2D final : public Component {
public:
    // Vertical speeds below this are resting noise on a supporting surface (units per second).
    static constexpr float RESTING_SPEED = 0.05f;

    Rigidbody2D();
    ~Rigidbody2D() override;

    RigidbodyType2D BodyType() const { return _bodyType; }
    void SetBodyType(RigidbodyType2D type);
    bool IsKinematic() const { return _bodyType == RigidbodyType2D::Kinematic; }
    // true: Kinematic; false: Dynamic.
    void SetIsKinematic(bool kinematic);

    Vector2 Velocity() const;
    void SetVelocity(Vector2 velocity);
    // Degrees per second, counter-clockwise.
    float AngularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);

    float GravityScale() const { return _gravityScale; }
    void SetGravityScale(float scale);
    // The body's mass (default 1), whatever the size of its shapes. Must be positive.
    float Mass() const { return _mass; }
    void SetMass(float mass);
    bool FreezeRotation() const { return _freezeRotation; }
    void SetFreezeRotation(bool freeze);
    // A body that is not simulated takes no part in physics (no motion, no contacts).
    bool Simulated() const { return _simulated; }
    void SetSimulated(bool simulated);
    bool UseFullKinematicContacts() const { return _fullKinematicContacts; }
    void SetUseFullKinematicContacts(bool full);

    // The body's pose as of the last step or sync.
    Vector2 Position() const;
    float Rotation() const;  // degrees

    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
    // Moves the body to `position` during the next step (by velocity, so contacts on the way
    // are seen), then restores its velocity.
    void MovePosition(Vector2 position);

    bool IsAwake() const;
    void WakeUp();

    // Appends every shape touching any of this body's shapes after the last step (triggers
    // included unless `includeTriggers` is false); returns how many were added. The pointers
    // are valid for one call.
    int GetContacts(std::vector<Collider2D*>& contacts, bool includeTriggers = true) const;
    bool IsTouching(const Collider2D& other) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsScene;
    void ApplyMass();
    void ApplyEnabled();

    std::shared_ptr<PhysicsScene> _scene;
    b2Body* _body = nullptr;
    int _sceneIndex = -1;
    RigidbodyType2D _bodyType = RigidbodyType2D::Dynamic;
    float _gravityScale = 1;
    float _mass = 1;
    bool _freezeRotation = false;
    bool _simulated = true;
    bool _fullKinematicContacts = false;
    bool _active = false;  // between OnEnable and OnDisable
    bool _hasMove = false;
    Vector2 _moveTarget{};
    // The last pose written to or read from the transform, to see game code's writes.
    Vector2 _syncedPosition{};
    float _syncedRotation = 0;
    bool _supported = false;  // standing on a solid shape after the last step
};

}  // namespace Engine
