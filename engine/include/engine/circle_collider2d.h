#pragma once
// A circular collision shape of `radius` (before scale; the larger of the object's two scale
// factors applies), centred on the object plus `offset`.

#include "engine/collider2d.h"

namespace Engine {

class CircleCollider2D final : public Collider2D {
public:
    float Radius() const { return _radius; }
    // A zero or negative radius makes the shape degenerate (refused with a warning).
    void SetRadius(float radius);

protected:
    std::unique_ptr<b2Shape> MakeShape(Vector2 scale, Vector2 center, float angle) const override;
    std::string DescribeShape() const override;
    const char* ShapeKindName() const override { return "CircleCollider2D"; }

private:
    float _radius = 0.5f;
};

}  // namespace Engine
