#pragma once
// The ghost of a level's best run: the path the hero's body took, sampled every
// GhostPath::INTERVAL seconds of game time from the level's start, and a translucent hero that
// follows it during a later run of the level.
//
// The ghost is drawn as a renderer overlay under the interface, in world units through the
// camera, and is no object of the world: it never touches physics, the random numbers or the
// world's state hash, so a run with a ghost plays exactly as one without.

#include "engine/math.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace Engine {
class RenderContext;
}

struct GhostPath {
    static constexpr double INTERVAL = 0.1;  // seconds of game time between samples (10 Hz)
    std::vector<Engine::Vector2> points;

    // Where the path is `seconds` after the level's start: linear between samples, held at the
    // ends. Nullopt for an empty path.
    std::optional<Engine::Vector2> At(double seconds) const;
    double Duration() const;

    nlohmann::json ToJson() const;
    // Nullopt with the reason in `error` for anything but a list of finite [x, y] points.
    static std::optional<GhostPath> FromJson(const nlohmann::json& value, std::string& error);
};

class Ghost {
public:
    // Translucent and a little cool, so it reads as a memory of the hero rather than a second one.
    static constexpr Engine::Color TINT{0.78f, 0.9f, 1.0f, 0.42f};
    static constexpr int OVERLAY_ORDER = 0;  // over the world, under the interface
    static constexpr const char* BODY_PICTURE = "hero/body";
    static constexpr const char* FACE_PICTURE = "hero/face_default";

    // `size`: the hero's picture size in world units. It waits at the path's start until Start
    // gives the game time at which the hero set off. Draws from the renderer of the run, when
    // there is one.
    Ghost(GhostPath path, float size);
    ~Ghost();
    Ghost(const Ghost&) = delete;
    Ghost& operator=(const Ghost&) = delete;

    void Start(double gameSeconds) { _start = gameSeconds; }
    // Hidden, it runs on unseen (the option switched off mid-run).
    void SetVisible(bool visible) { _visible = visible; }
    bool Visible() const { return _visible; }
    bool HasStarted() const { return _start.has_value(); }
    // Where it is drawn at game time `gameSeconds`; nullopt once its run has ended.
    std::optional<Engine::Vector2> PositionAt(double gameSeconds) const;
    const GhostPath& Path() const { return _path; }

private:
    void Draw(Engine::RenderContext& context);

    GhostPath _path;
    std::optional<double> _start;
    float _size;
    int _overlay = -1;
    bool _visible = true;
};
