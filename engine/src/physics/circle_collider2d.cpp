/*
 * Turns a radius, scale and centre into a Box2D circle, or nullptr when the result is unusable; a
 * changed radius only marks the shape for a later rebuild.
 */
#include "engine/circle_collider2d.h"

#include <box2d/box2d.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {
constexpr float MIN_RADIUS = 0.0005f;
}  // namespace

void CircleCollider2D::SetRadius(float radius)
{
    if (radius == _radius) return;
    _radius = radius;
    MarkShapeChanged();
}

std::unique_ptr<b2Shape> CircleCollider2D::MakeShape(Vector2 scale, Vector2 center, float /*angle*/) const
{
    // The larger axis wins, since a circle cannot stretch into an ellipse: radius 0.5 at scale (2,
    // -3) gives 1.5.
    float r = _radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
    if (!(_radius > 0) || !(r >= MIN_RADIUS) || !(r <= MAX_WORLD_EXTENT) || !(std::fabs(center.x) <= MAX_WORLD_EXTENT)
        || !(std::fabs(center.y) <= MAX_WORLD_EXTENT))
        return nullptr;
    auto circle = std::make_unique<b2CircleShape>();
    circle->m_radius = r;
    circle->m_p.Set(center.x, center.y);
    return circle;
}

std::string CircleCollider2D::DescribeShape() const { return fmt::format("radius {}", _radius); }

}  // namespace Engine
