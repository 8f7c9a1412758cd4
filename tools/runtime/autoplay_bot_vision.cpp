// What the bot sees: the scene on screen, sorted into what it is, and how things move.

#include "autoplay_bot.h"
#include "autoplay_bot_tuning.h"

#include "startup/loading_logo.h"
#include "startup/privacy_dialog.h"
#include "tools/hero_tuning.h"

#include "engine/button.h"
#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/key.h"
#include "engine/log.h"
#include "engine/rect_transform.h"
#include "engine/runtime.h"
#include "engine/time.h"
#include "engine/touch.h"
#include "engine/transform.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>

using namespace AutoplayBotTuning;

bool AutoplayBot::IsLedge(Kind kind)
{
    return kind == Kind::Platform || kind == Kind::Broken || kind == Kind::Trampoline;
}

bool AutoplayBot::IsSurface(Kind kind)
{
    return kind == Kind::Platform || kind == Kind::Broken || kind == Kind::Trampoline || kind == Kind::Ground
        || kind == Kind::Enemy;
}

float AutoplayBot::SurfaceTop(const Seen& s)
{
    switch (s.kind) {
    case Kind::Ground:
        return s.position.y;
    case Kind::Enemy:
        return s.position.y + ENEMY_TOP;
    default:
        return s.position.y + PLATFORM_TOP;
    }
}

float AutoplayBot::SurfaceHalfWidth(const Seen& s)
{
    switch (s.kind) {
    case Kind::Ground:
        return GROUND_HALF_WIDTH;
    case Kind::Enemy:
        return ENEMY_HALF_WIDTH;
    default:
        return PLATFORM_HALF_WIDTH;
    }
}

Engine::GameObject* AutoplayBot::Remembered(Engine::WeakRef<Engine::GameObject>& known, std::string_view name)
{
    Engine::GameObject* o = known.Get();
    if (o && !o->IsDestroyed() && o->ActiveInHierarchy() && o->Name() == name) return o;
    o = _runtime.GetWorld().Find(name);
    known = o;
    return o;
}

bool AutoplayBot::LookAtScreen()
{
    Engine::World& world = _runtime.GetWorld();
    Engine::GameObject* cameraObject = Remembered(_cameraObject, "GameCamera");
    Engine::Camera* camera = cameraObject ? cameraObject->GetComponentInChildren<Engine::Camera>() : nullptr;
    Engine::GameObject* heroObject = Remembered(_heroObject, "Player");
    if (!camera || !heroObject) {
        _lastHeroPosition.reset();
        return false;
    }
    _view.centre = camera->GetGameObject().GetTransform().Position();
    _view.halfHeight = camera->orthographicSize;
    _view.halfWidth = camera->orthographicSize * camera->Aspect();
    _deathLine = _view.centre.y - BOTTOM_LINE_SHARE * _view.halfHeight;

    const float dt = Engine::Time::DeltaTime();
    std::vector<Seen> seen;
    std::map<std::uint64_t, Engine::Vector2> positions;
    auto look = [&](Engine::GameObject& o, Kind kind, bool still = false) {
        Engine::Vector2 p = o.GetTransform().Position();
        if (std::fabs(p.y - _view.centre.y) > _view.halfHeight + 1) return;
        Seen s{Key(o), kind, p, {}};
        s.still = still;
        positions[s.id] = p;
        if (auto it = _lastPositions.find(s.id); it != _lastPositions.end() && dt > 0) {
            s.velocity = (p - it->second) / dt;
            s.tracked = true;
        }
        seen.push_back(s);
    };
    if (Engine::GameObject* ground = Remembered(_groundObject, "Ground")) look(*ground, Kind::Ground);
    auto lookAtObject = [&](Engine::GameObject& o) {
        if (!o.ActiveInHierarchy() || o.IsDestroyed()) return;
        std::string_view name = o.Name();
        if (name == "Platform")
            look(o, Kind::Platform);
        else if (name == "PlatformBroken")
            look(o, Kind::Broken);
        else if (name == "PlatformTrampoline")
            look(o, Kind::Trampoline);
        else if (name == "EnemyNinja1")
            look(o, Kind::Enemy, true);  // this look never moves
        else if (name == "EnemyNinja2")
            look(o, Kind::Enemy);
        else if (name == "RiceStar")
            look(o, Kind::Star);
        else if (name.starts_with("Booster"))
            look(o, Kind::Booster);
        else if (name == "Finish") {
            _finishY = o.GetTransform().Position().y;
            look(o, Kind::Finish);
        }
    };
    if (Engine::GameObject* level = Remembered(_levelObject, "LevelController")) {
        Engine::Transform& root = level->GetTransform();
        for (std::size_t i = 0; i < root.ChildCount(); ++i) lookAtObject(root.GetChild(i).GetGameObject());
    }
    // The endless course lays its rows out at the top of the scene, where its generator is.
    const auto& roots = world.Roots();
    if (std::any_of(roots.begin(), roots.end(), [](const auto& root) {
            return root->Name() == "LevelGenerator" && root->ActiveSelf() && !root->IsDestroyed();
        }))
        for (const auto& root : roots) lookAtObject(*root);
    _seen = std::move(seen);
    _lastPositions = std::move(positions);
    TrackHoppers(dt);
    _enemyCache.clear();

    Engine::Vector2 hero = heroObject->GetTransform().Position();
    _hero.position = hero;
    _clock += dt;
    if (_lastHeroPosition && dt > 0) {
        float dy = hero.y - _lastHeroPosition->y;
        _stillFrames = std::fabs(dy) < 1e-4f ? _stillFrames + 1 : 0;
    } else {
        _stillFrames = 1;
    }
    const bool wasStanding = _hero.standing;
    const float lastVy = _hero.vy;
    // The physics moves the hero in fixed steps, one or two a frame in a steady beat; how far it
    // went since the last frame shows which, and so where in the beat this frame falls.
    _stepPhase = (_stepPhase + 1) % 3;
    if (_lastHeroPosition && !wasStanding && _stillFrames == 0) {
        const float dy = hero.y - _lastHeroPosition->y;
        const float one = (lastVy - _feel.gravity * PHYSICS_STEP) * PHYSICS_STEP;
        const float two = one + (lastVy - 2 * _feel.gravity * PHYSICS_STEP) * PHYSICS_STEP;
        if (std::fabs(dy - one) < 0.04f && std::fabs(dy - one) < std::fabs(dy - two)) _stepPhase = 1;
    }
    _hero.standing = _stillFrames > 0;
    _hero.vy = EstimateRise(hero.y);
    if (_lastHeroPosition && !_hero.standing && hero.y > _lastHeroPosition->y && (wasStanding || lastVy < 0)) {
        // It has just left a surface: a player knows how hard each kind throws the hero, and the
        // height it left from gives the rest of the flight.
        _launch.reset();
        float from = _lastHeroPosition->y;
        float factor = 1;
        for (const Seen& s : _seen) {
            if (!IsSurface(s.kind) || std::fabs(s.position.x - hero.x) >= SurfaceHalfWidth(s) + _feel.heroHalfWidth)
                continue;
            const float top = SurfaceTop(s);
            if (top > hero.y + 0.05f || top < std::min(from, hero.y) - 0.6f) continue;
            if (!wasStanding) from = top;
            if (s.kind == Kind::Trampoline) factor = _feel.trampolineFactor;
            _launch = Launch{from, std::sqrt(2 * _feel.gravity * _feel.jumpHeight * factor), _feel.jumpHeight * factor};
        }
    }
    if (_hero.standing) _launch.reset();
    if (_launch && !_hero.standing) {
        const float rise = hero.y - _launch->from;
        if (rise > _launch->height + 0.15f) {
            _launch.reset();  // something else threw it higher (a booster)
        } else {
            const float speed = std::sqrt(std::max(0.0f, _launch->speed * _launch->speed - 2 * _feel.gravity * rise));
            _rising = _lastHeroPosition && hero.y != _lastHeroPosition->y ? hero.y > _lastHeroPosition->y : _rising;
            _hero.vy = _rising ? speed : -speed;
        }
    }
    _lastHeroPosition = hero;
    return true;
}

float AutoplayBot::EstimateRise(float y)
{
    // A flight is a parabola under known gravity: fit y + g t²/2 = a + b t over the samples
    // since the last take-off. Physics runs in steps that do not line up with frames, so one
    // frame's difference is a rough guess; a fit over several frames evens that out.
    if (_hero.standing) {
        _flight.clear();
        _flight.push_back({_clock, y});
        return 0;
    }
    const float g = _feel.gravity;
    auto fit = [&](float& a, float& b) {
        double n = 0, st = 0, sz = 0, stt = 0, stz = 0;
        for (const auto& [t, sy] : _flight) {
            double rt = t - _flight.front().first;
            double z = sy + 0.5 * g * rt * rt;
            n += 1;
            st += rt;
            sz += z;
            stt += rt * rt;
            stz += rt * z;
        }
        double den = n * stt - st * st;
        if (n < 2 || std::fabs(den) < 1e-9) return false;
        b = static_cast<float>((n * stz - st * sz) / den);
        a = static_cast<float>((sz - b * st) / n);
        return true;
    };
    float a = 0, b = 0;
    if (_flight.size() >= 3 && fit(a, b)) {
        float rt = _clock - _flight.front().first;
        float predicted = a + b * rt - 0.5f * g * rt * rt;
        // A bounce, a booster or a revive breaks the curve: start a new one.
        if (std::fabs(predicted - y) > 0.35f) _flight.erase(_flight.begin(), _flight.end() - 1);
    }
    _flight.push_back({_clock, y});
    if (_flight.size() > 12) _flight.erase(_flight.begin());
    if (!fit(a, b)) return 0;
    return b - g * (_clock - _flight.front().first);
}

void AutoplayBot::TrackHoppers(float dt)
{
    // A hopper rests on a ledge, squats, hops to the next ledge at its height and rests again,
    // over and over at one pace: a player learns the rhythm by watching. Walkers never stop.
    std::map<std::uint64_t, HopperTrack> tracks;
    for (const Seen& s : _seen) {
        if (s.kind != Kind::Enemy || s.still) continue;
        auto it = _hoppers.find(s.id);
        const bool known = it != _hoppers.end();
        HopperTrack track = known ? it->second : HopperTrack{};
        const bool moved = s.tracked;
        const bool flying = moved && (std::fabs(s.velocity.y) > 0.5f || std::fabs(s.velocity.x) > 6);
        const bool still = moved && std::fabs(s.velocity.x) < 0.3f && std::fabs(s.velocity.y) < 0.1f;
        if (!flying && !still) {
            if (moved) continue;  // a walker (or not seen long enough to tell)
        }
        if (!known) {
            track.restX = s.position.x;
            track.baseY = s.position.y;
            if (flying) {
                // First seen in the air: the ledges at its height below tell where it rests.
                for (const Seen& l : _seen)
                    if (IsLedge(l.kind) && l.position.y + ENEMY_STAND < s.position.y + 0.05f
                        && l.position.y + ENEMY_STAND > s.position.y - 1.3f)
                        track.baseY = std::min(track.baseY, l.position.y + ENEMY_STAND);
                track.restX = s.position.x - s.velocity.x * dt;
            }
        }
        if (flying && !track.flying) {
            track.flying = true;
            track.direction = s.velocity.x > 0 ? 1 : -1;
            track.fromX = track.restX;
            track.toX = NextHopX(track, track.direction);
            track.tookOffAt = _clock - dt;
        } else if (still && track.flying) {
            track.flying = false;
            track.restX = s.position.x;
            track.baseY = s.position.y;
            track.landedAt = _clock;
        } else if (still && !known) {
            track.restX = s.position.x;
            track.baseY = s.position.y;
        }
        // A hop crosses at an even pace: how far along it is tells when it began (on the same
        // clock as the sighting that started it).
        if (flying && track.flying && std::fabs(track.toX - track.fromX) > 0.1f) {
            const float u = (s.position.x - track.fromX) / (track.toX - track.fromX);
            if (u > 0 && u < 1) track.tookOffAt = _clock - u * HOP_TIME;
        }
        tracks[s.id] = track;
    }
    _hoppers = std::move(tracks);
    for (Seen& s : _seen) s.hopper = _hoppers.contains(s.id);
}

float AutoplayBot::NextHopX(const HopperTrack& track, int direction) const
{
    // The nearest ledge at the hopper's height the way it goes; at the last one it turns.
    float best = track.restX;
    for (int turn = 0; turn < 2; ++turn, direction = -direction) {
        float nearest = 1e9f;
        for (const Seen& l : _seen) {
            if (!IsLedge(l.kind) || std::fabs(l.position.y + ENEMY_STAND - track.baseY) > 0.12f) continue;
            float dx = (l.position.x - track.restX) * static_cast<float>(direction);
            if (dx > 0.5f && dx < nearest) {
                nearest = dx;
                best = l.position.x;
            }
        }
        if (nearest < 1e9f) return best;
    }
    return best;
}
