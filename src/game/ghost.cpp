/*
 * Samples a recorded path at any moment and draws a tinted hero picture there. Ghost registers
 * Draw as a renderer overlay when it is built; on each call Draw asks PositionAt for the place at
 * the current game time, and PositionAt turns that time into an offset from Start and hands it to
 * GhostPath::At. The JSON functions turn a path into a list of coordinate pairs and check such a
 * list when reading it back.
 */
#include "ghost.h"

#include "engine/render_context.h"
#include "engine/renderer.h"
#include "engine/time.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

std::optional<Engine::Vector2> GhostPath::At(double seconds) const
{
    if (points.empty()) return std::nullopt;
    // With samples 0.1 s apart, 0.25 s gives position 2.5: index 2 and t 0.5, halfway between the
    // third and fourth points. Negative times count as 0, which also keeps the cast to an unsigned
    // index valid.
    double position = std::max(0.0, seconds) / INTERVAL;
    auto i = static_cast<std::size_t>(position);
    // Reached at or past the last sample and for a path of one point, so points[i + 1] below stays
    // in range.
    if (i + 1 >= points.size()) return points.back();
    auto t = static_cast<float>(position - static_cast<double>(i));
    return Engine::Vector2::Lerp(points[i], points[i + 1], t);
}

double GhostPath::Duration() const { return points.empty() ? 0.0 : static_cast<double>(points.size() - 1) * INTERVAL; }

nlohmann::json GhostPath::ToJson() const
{
    nlohmann::json list = nlohmann::json::array();
    // Rounded to thousandths of a unit, so a path read back can differ slightly from the one
    // recorded.
    for (const Engine::Vector2& p : points)
        list.push_back({std::round(p.x * 1000.0f) / 1000.0f, std::round(p.y * 1000.0f) / 1000.0f});
    return list;
}

std::optional<GhostPath> GhostPath::FromJson(const nlohmann::json& value, std::string& error)
{
    if (!value.is_array() || value.empty()) {
        error = "its path is not a list of points";
        return std::nullopt;
    }
    GhostPath path;
    path.points.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        const nlohmann::json& p = value[i];
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()
            || !std::isfinite(p[0].get<double>()) || !std::isfinite(p[1].get<double>())
            || std::fabs(p[0].get<double>()) > 1e6 || std::fabs(p[1].get<double>()) > 1e6) {
            // The message counts points from 1, so a bad first entry is reported as point 1.
            error = fmt::format("point {} of its path is not [x, y]", i + 1);
            return std::nullopt;
        }
        path.points.push_back({p[0].get<float>(), p[1].get<float>()});
    }
    return path;
}

Ghost::Ghost(GhostPath path, float size)
    : _path(std::move(path))
    , _size(size)
{
    if (Engine::Renderer::HasCurrent())
        _overlay = Engine::Renderer::Current().AddOverlay(
            [this](Engine::RenderContext& context) { Draw(context); }, OVERLAY_ORDER);
}

Ghost::~Ghost()
{
    // An id of -1 means no overlay was added. The callback captures this, so it must not outlive
    // the ghost.
    if (_overlay >= 0 && Engine::Renderer::HasCurrent()) Engine::Renderer::Current().RemoveOverlay(_overlay);
}

std::optional<Engine::Vector2> Ghost::PositionAt(double gameSeconds) const
{
    // Before Start the offset is 0, which yields the first point.
    double t = _start ? gameSeconds - *_start : 0.0;
    if (t > _path.Duration()) return std::nullopt;
    return _path.At(t);
}

void Ghost::Draw(Engine::RenderContext& context)
{
    std::optional<Engine::Vector2> at = PositionAt(Engine::Time::TimeAsDouble());
    if (!_visible || !at || !context.IsVisible(*at, _size)) return;
    Engine::Vector2 size{_size, _size};
    if (!context.AcceptsSprite(*at, size)) return;
    int pixels = std::max(1, static_cast<int>(std::lround(_size * context.GetCamera().PixelsPerUnitY())));
    for (const char* picture : {BODY_PICTURE, FACE_PICTURE})
        if (auto texture = context.Textures().Get(picture, pixels, pixels))
            context.DrawSprite(*texture, *at, size, 0, TINT);
}
