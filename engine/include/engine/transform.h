#pragma once
// Position, rotation and scale of a scene object, relative to its parent. 2D: rotation is in
// degrees about the axis out of the screen, positive counter-clockwise.
//
// A Transform is part of its GameObject (never separate). Parenting moves ownership: the parent
// object owns its children.

#include "engine/math.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace Engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner)
        : _owner(owner)
    {
    }
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& GetGameObject() const { return _owner; }

    // Local values, relative to the parent.
    Vector2 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(Vector2 p) { _localPosition = p; }
    float LocalRotation() const { return _localRotation; }
    void SetLocalRotation(float degrees) { _localRotation = degrees; }
    Vector2 LocalScale() const { return _localScale; }
    void SetLocalScale(Vector2 s) { _localScale = s; }
    // A depth used only for drawing order ties and the camera; not transformed by parents.
    float Z() const { return _z; }
    void SetZ(float z) { _z = z; }

    // World values.
    Vector2 Position() const;
    void SetPosition(Vector2 worldPosition);
    float Rotation() const;
    void SetRotation(float worldDegrees);
    Vector2 LossyScale() const;

    Vector2 TransformPoint(Vector2 local) const;
    Vector2 InverseTransformPoint(Vector2 world) const;
    void Translate(Vector2 delta) { _localPosition += delta; }

    // Hierarchy. SetParent keeps the world position when `keepWorld` is true.
    Transform* Parent() const;
    void SetParent(Transform* parent, bool keepWorld = true);
    std::size_t ChildCount() const;
    Transform& GetChild(std::size_t index) const;
    Transform* Find(std::string_view childName) const;  // direct children, by name
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();

private:
    GameObject& _owner;
    Vector2 _localPosition{};
    float _localRotation = 0;
    Vector2 _localScale{1, 1};
    float _z = 0;
};

}  // namespace Engine
