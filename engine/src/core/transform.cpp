/*
 * Converts positions, rotations and scales between an object's local space and the world by
 * walking up its parents. World values are not cached: each query recurses to the root, so its
 * cost grows with depth and it reflects the current local values. The parent and child links
 * belong to the game objects, and changes to them go through ReparentObject and MoveSibling.
 */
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
    // A positive angle turns x towards y: (1, 0) by 90 degrees becomes about (0, 1).
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace

Transform* Transform::Parent() const
{
    GameObject* p = _owner.ParentObject();
    return p ? &p->GetTransform() : nullptr;
}

Vector2 Transform::TransformPoint(Vector2 local) const
{
    // Scale, then rotate, then move. Local (1, 0) with scale 2, rotation 90 and position (5, 0)
    // becomes (2, 0), then (0, 2), then (5, 2).
    Vector2 p = Rotate(Vector2::Scale(local, _localScale), _localRotation) + _localPosition;
    return Parent() ? Parent()->TransformPoint(p) : p;
}

Vector2 Transform::InverseTransformPoint(Vector2 world) const
{
    // Undoes the steps in reverse, outermost ancestor first, so p is in the parent's space before
    // this transform's own values are removed.
    Vector2 p = Parent() ? Parent()->InverseTransformPoint(world) : world;
    p = Rotate(p - _localPosition, -_localRotation);
    // An axis with zero scale has collapsed and cannot be recovered; it yields 0 instead of
    // dividing by zero.
    return {_localScale.x != 0 ? p.x / _localScale.x : 0, _localScale.y != 0 ? p.y / _localScale.y : 0};
}

Vector2 Transform::Position() const { return Parent() ? Parent()->TransformPoint(_localPosition) : _localPosition; }

void Transform::SetPosition(Vector2 worldPosition)
{
    _localPosition = Parent() ? Parent()->InverseTransformPoint(worldPosition) : worldPosition;
}

float Transform::Rotation() const { return Parent() ? Parent()->Rotation() + _localRotation : _localRotation; }

void Transform::SetRotation(float worldDegrees)
{
    // Rotations simply add up along the chain and are not wrapped, so the stored local angle may
    // lie outside 0 to 360.
    _localRotation = Parent() ? worldDegrees - Parent()->Rotation() : worldDegrees;
}

Vector2 Transform::LossyScale() const
{
    // Multiplies axis by axis and ignores rotations between levels, so it is approximate when a
    // rotated child sits under an unevenly scaled parent.
    return Parent() ? Vector2::Scale(Parent()->LossyScale(), _localScale) : _localScale;
}

std::size_t Transform::ChildCount() const { return _owner.Children().size(); }

Transform& Transform::GetChild(std::size_t index) const
{
    ENGINE_CHECK_OR_THROW(index < _owner.Children().size(), "child index out of range");
    return _owner.Children()[index]->GetTransform();
}

Transform* Transform::Find(std::string_view childName) const
{
    // Looks at direct children only and returns the first live match, inactive ones included.
    for (const auto& child : _owner.Children())
        if (child->Name() == childName && !child->IsDestroyed()) return &child->GetTransform();
    return nullptr;
}

void Transform::SetParent(Transform* newParent, bool keepWorld)
{
    // Read before the move, since the same local values mean another place under a new parent.
    Vector2 worldPos = Position();
    float worldRot = Rotation();
    ReparentObject(_owner, newParent ? &newParent->GetGameObject() : nullptr);
    // Restored after ReparentObject, so callbacks it triggers still see the old local values under
    // the new parent. Scale is not compensated.
    if (keepWorld) {
        SetPosition(worldPos);
        SetRotation(worldRot);
    }
}

int Transform::GetSiblingIndex() const { return SiblingIndexOf(_owner); }

void Transform::SetSiblingIndex(int index) { MoveSibling(_owner, index); }

// MoveSibling clamps the index to the end of the list, so a huge value means last.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

}  // namespace Engine
