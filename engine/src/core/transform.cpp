#include "engine/transform.h"
#include "engine/check.h"

#include "engine/game_object.h"
#include "engine/world.h"
#include "world_internal.h"

#include <cassert>
#include <cmath>

namespace Engine {
namespace {

Vector2 Rotate(Vector2 v, float degrees)
{
    if (degrees == 0) return v;
    float r = degrees * Mathf::Deg2Rad;
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace

Transform* Transform::parent() const
{
    GameObject* p = _owner.parentObject();
    return p ? &p->transform() : nullptr;
}

Vector2 Transform::TransformPoint(Vector2 local) const
{
    Vector2 p = Rotate(Vector2::Scale(local, _localScale), _localRotation) + _localPosition;
    return parent() ? parent()->TransformPoint(p) : p;
}

Vector2 Transform::InverseTransformPoint(Vector2 world) const
{
    Vector2 p = parent() ? parent()->InverseTransformPoint(world) : world;
    p = Rotate(p - _localPosition, -_localRotation);
    return {_localScale.x != 0 ? p.x / _localScale.x : 0, _localScale.y != 0 ? p.y / _localScale.y : 0};
}

Vector2 Transform::position() const { return parent() ? parent()->TransformPoint(_localPosition) : _localPosition; }

void Transform::SetPosition(Vector2 worldPosition)
{
    _localPosition = parent() ? parent()->InverseTransformPoint(worldPosition) : worldPosition;
}

float Transform::rotation() const { return parent() ? parent()->rotation() + _localRotation : _localRotation; }

void Transform::SetRotation(float worldDegrees)
{
    _localRotation = parent() ? worldDegrees - parent()->rotation() : worldDegrees;
}

Vector2 Transform::lossyScale() const
{
    return parent() ? Vector2::Scale(parent()->lossyScale(), _localScale) : _localScale;
}

std::size_t Transform::childCount() const { return _owner.children().size(); }

Transform& Transform::GetChild(std::size_t index) const
{
    ENGINE_CHECK_OR_THROW(index < _owner.children().size(), "child index out of range");
    return _owner.children()[index]->transform();
}

Transform* Transform::Find(std::string_view childName) const
{
    for (const auto& child : _owner.children())
        if (child->name() == childName && !child->IsDestroyed()) return &child->transform();
    return nullptr;
}

void Transform::SetParent(Transform* newParent, bool keepWorld)
{
    Vector2 worldPos = position();
    float worldRot = rotation();
    ReparentObject(_owner, newParent ? &newParent->gameObject() : nullptr);
    if (keepWorld) {
        SetPosition(worldPos);
        SetRotation(worldRot);
    }
}

int Transform::GetSiblingIndex() const { return SiblingIndexOf(_owner); }

void Transform::SetSiblingIndex(int index) { MoveSibling(_owner, index); }

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

}  // namespace Engine
