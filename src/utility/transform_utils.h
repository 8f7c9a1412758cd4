#pragma once
// Small transform helpers: destroying children, reading and writing one coordinate.

#include "engine/transform.h"

namespace Utility {

class TransformUtils {
public:
    // Collects the direct children first, then destroys each.
    static void DestroyChildren(Engine::Transform& target);
    static float GetScaleY(const Engine::Transform& target) { return target.LocalScale().y; }
    static void SetScaleY(Engine::Transform& target, float value)
    {
        target.SetLocalScale({target.LocalScale().x, value});
    }
    // The depth (z) is kept.
    static void SetLocalPosition(Engine::Transform& target, float x, float y) { target.SetLocalPosition({x, y}); }
    static void SetLocalPositionX(Engine::Transform& target, float x)
    {
        target.SetLocalPosition({x, target.LocalPosition().y});
    }
    static void SetLocalPositionY(Engine::Transform& target, float y)
    {
        target.SetLocalPosition({target.LocalPosition().x, y});
    }
    static void SetLocalPositionZ(Engine::Transform& target, float z) { target.SetZ(z); }
};

}  // namespace Utility
