#pragma once
// A ribbon behind a moving object (the throwing stars' streaks): the object's recent positions,
// each kept for `time` seconds of game time, drawn as one triangle strip with SDL_RenderGeometry,
// `startWidth` wide at the object and `endWidth` at the tail, coloured along its length by
// `colorGradient` (0 at the object, 1 at the tail).
//
// A trail detached from its object (SetParent(nullptr)) stays where it is and fades as its
// points expire; with `autodestruct` its object is destroyed once the last point is gone.

#include "engine/color_gradient.h"
#include "engine/drawable.h"
#include "engine/math.h"

#include <cstddef>
#include <deque>

namespace Engine {

class TrailRenderer : public Drawable {
public:
    float time = 0.5f;        // seconds a point lives
    float startWidth = 0.2f;  // world units at the object
    float endWidth = 0;       // world units at the tail
    ColorGradient colorGradient{Color::White(), Color::White().WithAlpha(0)};
    float minVertexDistance = 0.1f;  // a new point once the object has moved this far
    bool emitting = true;            // false: no new points; the trail drains
    bool autodestruct = false;

    // Forgets every point (teleports, reuse from a pool).
    void Clear();
    std::size_t PositionCount() const { return _points.size(); }
    Vector2 GetPosition(std::size_t index) const { return _points[index].position; }  // oldest first

    void Advance(float deltaTime) override;
    void Draw(RenderContext& context) override;

protected:
    void OnShown() override;

private:
    struct Point {
        Vector2 position;
        float born = 0;
    };
    std::deque<Point> _points;
    float _clock = 0;
    bool _hadPoints = false;
    Vector2 _last;
    bool _hasLast = false;
};

}  // namespace Engine
