/*
 * Draws a ribbon behind a moving object. Advance keeps a queue of past positions with their time
 * of birth, oldest at the front, dropping expired ones and adding a new one once the object has
 * moved far enough. Draw turns that queue, led by the object's current position, into a strip of
 * triangles whose width and colour change along its length. Clear forgets the path but not the
 * clock.
 */
#include "engine/trail_renderer.h"

#include "engine/game_object.h"
#include "engine/render_context.h"
#include "engine/transform.h"

#include <SDL.h>

#include <cmath>
#include <vector>

namespace Engine {
namespace {

Uint8 Channel(float value) { return static_cast<Uint8>(std::lround(Mathf::Clamp01(value) * 255)); }

}  // namespace

void TrailRenderer::Clear()
{
    _points.clear();
    _hadPoints = false;
    _hasLast = false;
}

void TrailRenderer::OnShown()
{
    // A trail shown again starts from where its object is now, not where it was hidden.
    Clear();
}

void TrailRenderer::Advance(float deltaTime)
{
    // Without elapsed time nothing expires and no point is recorded.
    if (deltaTime <= 0) return;
    _clock += deltaTime;
    while (!_points.empty() && _clock - _points.front().born > time) _points.pop_front();
    if (emitting) {
        Vector2 head = GetTransform().Position();
        // Measured from the last point recorded, even once it has expired: an object at rest
        // leaves no trail.
        if (!_hasLast || Vector2::Distance(_last, head) >= minVertexDistance) {
            _points.push_back({head, _clock});
            _last = head;
            _hasLast = true;
            _hadPoints = true;
        }
    }
    // _hadPoints keeps a trail that has not recorded anything yet from destroying its object. The
    // check comes last, so a point added just now counts.
    if (autodestruct && _hadPoints && _points.empty()) GameObject::Destroy(&GetGameObject());
}

void TrailRenderer::Draw(RenderContext& context)
{
    // Newest first: the strip starts at the object.
    std::vector<Vector2> path;
    path.reserve(_points.size() + 1);
    if (emitting) {
        Vector2 head = GetTransform().Position();
        // Joins the ribbon to the object between recorded points. A head that coincides with the
        // newest point is left out, as it would add a segment without length.
        if (_points.empty() || Vector2::Distance(_points.back().position, head) > 1e-4f) path.push_back(head);
    }
    for (auto it = _points.rbegin(); it != _points.rend(); ++it) path.push_back(it->position);
    if (path.size() < 2) return;

    std::vector<float> along(path.size(), 0);
    // Running distance from the object: segments of 3 and 1 give 0, 3, 4, so t below becomes 0,
    // 0.75 and 1.
    for (std::size_t i = 1; i < path.size(); ++i) along[i] = along[i - 1] + Vector2::Distance(path[i - 1], path[i]);
    float length = along.back();
    // Guards the division by length.
    if (length <= 1e-5f) return;

    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    vertices.reserve(path.size() * 2);
    indices.reserve(path.size() * 6);
    for (std::size_t i = 0; i < path.size(); ++i) {
        // The direction at a point runs from its neighbour before to its neighbour after, which
        // smooths the corners. The two ends use themselves in place of the missing neighbour.
        Vector2 previous = path[i > 0 ? i - 1 : i], next = path[i + 1 < path.size() ? i + 1 : i];
        Vector2 tangent = (next - previous).Normalized();
        Vector2 normal{-tangent.y, tangent.x};
        float t = along[i] / length;
        float half = Mathf::LerpUnclamped(startWidth, endWidth, t) / 2;
        Color c = colorGradient.Evaluate(t);
        SDL_Color color{Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
        // The offset is applied in world units before the conversion, so the width scales with the
        // view.
        Vector2 left = context.WorldToTarget(path[i] + normal * half);
        Vector2 right = context.WorldToTarget(path[i] - normal * half);
        vertices.push_back({SDL_FPoint{left.x, left.y}, color, SDL_FPoint{0, 0}});
        vertices.push_back({SDL_FPoint{right.x, right.y}, color, SDL_FPoint{0, 0}});
        if (i + 1 < path.size()) {
            int b = static_cast<int>(i * 2);
            // Two triangles for each segment, sharing the edge between vertices 1 and 2. The
            // second segment starts at b = 2 and gives 2, 3, 4, 3, 5, 4.
            for (int k : {0, 1, 2, 1, 3, 2}) indices.push_back(b + k);
        }
    }
    context.DrawGeometry(
        nullptr, vertices.data(), static_cast<int>(vertices.size()), indices.data(), static_cast<int>(indices.size()));
}

}  // namespace Engine
