#pragma once
// The base of the 2D collision shapes. A shape belongs to the nearest Rigidbody2D on its object
// or one of its parents (`AttachedRigidbody`); a shape with no body above it is static: the
// physics world gives it a fixed body that follows its object's transform when game code moves
// it.
//
// A shape takes part in physics while it is enabled and its object is active. A trigger shape
// (`IsTrigger`) blocks nothing and reports OnTriggerEnter2D/Stay2D/Exit2D; a solid one collides
// and reports OnCollisionEnter2D/Exit2D. Both go to every component of the shape's object (and
// of its body's object when that is another one), after the physics step.
//
// The shape is scaled by its object's world scale (lossyScale); a scale change is picked up at
// the next physics step or query. A shape whose scaled size is zero or negative is refused with
// one warning and takes no part in physics until it is valid again.

#include "engine/component.h"
#include "engine/math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class b2Body;
class b2Fixture;
class b2Shape;

namespace Engine {

class PhysicsScene;
class Rigidbody2D;

class Collider2D : public Component {
public:
    // A shape larger than this, or centred farther out (world units), is a broken asset or
    // transform: it takes no part in physics (one warning) instead of reaching Box2D.
    static constexpr float MAX_WORLD_EXTENT = 1e6f;

    Collider2D();
    ~Collider2D() override;

    bool IsTrigger() const { return _isTrigger; }
    // Switches between solid and pass-through at once (also while touching something).
    void SetIsTrigger(bool isTrigger);

    // The shape's centre relative to its object, in the object's local units (before scale).
    Vector2 Offset() const { return _offset; }
    void SetOffset(Vector2 offset);

    // The body this shape moves with, or nullptr for a static shape. Valid for one call.
    Rigidbody2D* AttachedRigidbody() const;

    // The shape's world-space bounding box; a zero-size box at the object when it is not in
    // the physics world.
    Rect Bounds() const;

    // Whether the shape is in the physics world now (enabled, active, not degenerate).
    bool IsInWorld() const;

    // Whether `point` (world space) lies inside the shape.
    bool OverlapPoint(Vector2 point) const;

    // Whether this shape touches `other` (as of the last physics step).
    bool IsTouching(const Collider2D& other) const;
    // Appends every shape touching this one after the last physics step (triggers included
    // unless `includeTriggers` is false) and returns how many were added. The pointers are
    // valid for one call.
    int GetContacts(std::vector<Collider2D*>& contacts, bool includeTriggers = true) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    // Asks for the shape to be rebuilt at the next physics step or query.
    void MarkShapeChanged();
    // The shape for a given world scale, centred at `center` and turned by `angle` radians in
    // its body's frame; nullptr when the scaled shape would be degenerate.
    virtual std::unique_ptr<b2Shape> MakeShape(Vector2 scale, Vector2 center, float angle) const = 0;
    // The text used in the degenerate-shape warning ("size (0, 1)").
    virtual std::string DescribeShape() const = 0;
    virtual const char* ShapeKindName() const = 0;

private:
    friend class PhysicsScene;
    friend std::uint64_t PhysicsKey(const Collider2D& collider);

    std::shared_ptr<PhysicsScene> _scene;
    b2Fixture* _fixture = nullptr;
    b2Body* _body = nullptr;     // the body holding the fixture (own or the rigidbody's)
    b2Body* _ownBody = nullptr;  // the static body made for a shape with no rigidbody
    Rigidbody2D* _rigidbody = nullptr;
    int _sceneIndex = -1;   // position in the scene's list, -1 when not registered
    std::uint64_t _serial;  // creation order: orders contact pairs and their callbacks
    bool _isTrigger = false;
    bool _dirty = false;
    bool _warnedDegenerate = false;
    Vector2 _offset{};
    Vector2 _builtScale{1, 1};
    int _builtLayer = 0;
    // The pose last copied into the own static body, to see game code's moves.
    Vector2 _syncedPosition{};
    float _syncedRotation = 0;
};

}  // namespace Engine
