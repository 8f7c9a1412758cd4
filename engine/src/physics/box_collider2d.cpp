/*
 * Turns a box's size, scale and centre into a Box2D polygon, or nullptr when the result is
 * unusable; changing the size only marks the shape, and the scene rebuilds it later.
 */
#include "engine/box_collider2d.h"

#include <box2d/box2d.h>
#include <fmt/format.h>

#include <cmath>

namespace Engine {
namespace {
// Smaller boxes make Box2D's mass computation fail its checks.
constexpr float MIN_EXTENT = 0.001f;
}  // namespace

void BoxCollider2D::SetSize(Vector2 size)
{
    if (size == _size) return;
    _size = size;
    MarkShapeChanged();
}

std::unique_ptr<b2Shape> BoxCollider2D::MakeShape(Vector2 scale, Vector2 center, float angle) const
{
    // A mirrored scale still gives a positive extent: size 2 at scale -3 makes 6.
    float w = _size.x * std::fabs(scale.x);
    float h = _size.y * std::fabs(scale.y);
    // Negated comparisons also reject NaN, which fails every ordering test.
    if (!(_size.x > 0) || !(_size.y > 0) || !(w >= MIN_EXTENT) || !(h >= MIN_EXTENT) || !(w <= MAX_WORLD_EXTENT)
        || !(h <= MAX_WORLD_EXTENT) || !(std::fabs(center.x) <= MAX_WORLD_EXTENT)
        || !(std::fabs(center.y) <= MAX_WORLD_EXTENT))
        return nullptr;
    auto box = std::make_unique<b2PolygonShape>();
    box->SetAsBox(w / 2, h / 2, b2Vec2(center.x, center.y), angle);
    return box;
}

std::string BoxCollider2D::DescribeShape() const { return fmt::format("size ({}, {})", _size.x, _size.y); }

}  // namespace Engine
