/*
 * Ties a collider's life to the physics scene: enabling registers it, a changed offset marks it
 * for a later rebuild, and disabling or destruction releases its fixture. The scene fills in the
 * fixture and body pointers that the getters read. Several getters call Prepare first so that
 * pending builds are finished, while contact lookups report the last step.
 */
#include "engine/collider2d.h"

#include "engine/collision2d.h"
#include "engine/game_object.h"
#include "engine/rigidbody2d.h"
#include "physics_scene.h"

namespace Engine {

GameObject& Collision2D::GetGameObject() const { return collider->GetGameObject(); }

namespace {
std::uint64_t nextSerial = 1;
}  // namespace

Collider2D::Collider2D()
    : _serial(nextSerial++)
{
}

Collider2D::~Collider2D()
{
    if (_scene) {
        _scene->ReleaseCollider(*this);
        _scene->Unregister(*this);
    }
}

void Collider2D::SetIsTrigger(bool isTrigger)
{
    _isTrigger = isTrigger;
    // Box2D can switch a live fixture to a sensor, so no rebuild is needed.
    if (_fixture) _fixture->SetSensor(isTrigger);
}

void Collider2D::SetOffset(Vector2 offset)
{
    if (offset == _offset) return;
    _offset = offset;
    MarkShapeChanged();
}

void Collider2D::MarkShapeChanged()
{
    // An unregistered collider needs no mark, because Register marks it on enabling.
    if (_scene && _sceneIndex >= 0) _scene->MarkDirty(*this);
}

Rigidbody2D* Collider2D::AttachedRigidbody() const
{
    if (_rigidbody) return _rigidbody;
    // Not built yet (or not in the world): the body it would join.
    for (GameObject* o = &GetGameObject(); o; o = o->ParentObject())
        if (auto* r = o->GetComponent<Rigidbody2D>()) return r->IsDestroyed() ? nullptr : r;
    return nullptr;
}

Rect Collider2D::Bounds() const
{
    if (_scene && !_fixture) _scene->Prepare();
    if (!_fixture) {
        Vector2 p = GetTransform().Position();
        return {p.x, p.y, 0, 0};
    }
    b2AABB box;
    _fixture->GetShape()->ComputeAABB(&box, _body->GetTransform(), 0);
    return {box.lowerBound.x, box.lowerBound.y, box.upperBound.x - box.lowerBound.x, box.upperBound.y - box.lowerBound.y};
}

bool Collider2D::IsInWorld() const
{
    if (_scene && _dirty) _scene->Prepare();
    // A disabled body keeps its fixtures, so the fixture alone does not prove the shape takes
    // part.
    return _fixture != nullptr && _body && _body->IsEnabled();
}

bool Collider2D::OverlapPoint(Vector2 point) const
{
    if (_scene) _scene->Prepare();
    return _fixture && _fixture->TestPoint(ToB2(point));
}

bool Collider2D::IsTouching(const Collider2D& other) const
{
    if (!_scene) return false;
    std::vector<Collider2D*> contacts;
    _scene->ContactsOf(this, nullptr, contacts, true);
    for (Collider2D* c : contacts)
        if (c == &other) return true;
    return false;
}

int Collider2D::GetContacts(std::vector<Collider2D*>& contacts, bool includeTriggers) const
{
    return _scene ? _scene->ContactsOf(this, nullptr, contacts, includeTriggers) : 0;
}

void Collider2D::OnEnable()
{
    // The scene is looked up once and kept, so the collider stays with the world that was current
    // when it was first enabled.
    if (!_scene) _scene = PhysicsScene::ForCurrentWorld();
    _scene->Register(*this);
}

void Collider2D::OnDisable()
{
    if (!_scene) return;
    // A second run changes nothing: the pointers are already null and the scene index is -1.
    _scene->ReleaseCollider(*this);
    _scene->Unregister(*this);
}

void Collider2D::OnDestroy() { OnDisable(); }

}  // namespace Engine
