#pragma once
// A rectangular collision shape, `size` wide and high before the object's scale, centred on
// the object plus `offset`, turned with the object.

#include "engine/collider2d.h"

namespace Engine {

class BoxCollider2D final : public Collider2D {
public:
    Vector2 size() const { return _size; }
    // Zero or negative components make the shape degenerate (refused with a warning).
    void SetSize(Vector2 size);

protected:
    std::unique_ptr<b2Shape> MakeShape(Vector2 scale, Vector2 center, float angle) const override;
    std::string DescribeShape() const override;
    const char* ShapeKindName() const override { return "BoxCollider2D"; }

private:
    Vector2 _size{1, 1};
};

}  // namespace Engine
