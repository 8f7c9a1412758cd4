// The bot's model of a flight: where the hero and the enemies will be, simulated frame by frame
// as the game runs them.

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
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string_view>

using namespace AutoplayBotTuning;

Engine::Vector2 AutoplayBot::WalkerAt(const Seen& enemy, float t) const
{
    // A walker keeps its pace and turns at the walls (a standing enemy has no pace).
    float x = enemy.position.x + enemy.velocity.x * t;
    const float wall = _feel.reach - 0.025f;
    for (int i = 0; i < 4 && (x > wall || x < -wall); ++i) x = x > wall ? 2 * wall - x : -2 * wall - x;
    return {x, enemy.position.y};
}

const std::vector<Engine::Vector2>& AutoplayBot::EnemyAt(const Seen& enemy, float t)
{
    // Every plan asks the same questions of the same hoppers, whose answers take some working
    // out: answer each once a frame. A walker's is quicker to work out than to look up.
    if (!enemy.hopper) {
        _enemyScratch.assign(1, WalkerAt(enemy, t));
        return _enemyScratch;
    }
    auto [it, fresh] = _enemyCache.try_emplace({enemy.id, std::lround(t * 3000)});
    if (fresh) PredictEnemy(enemy, t, it->second);
    return it->second;
}

void AutoplayBot::PredictEnemy(const Seen& enemy, float t, std::vector<Engine::Vector2>& at)
{
    at.clear();
    auto hopper = _hoppers.find(enemy.id);
    if (hopper == _hoppers.end()) {
        at.push_back(WalkerAt(enemy, t));
        return;
    }
    const HopperTrack& track = hopper->second;
    // Follow its rhythm hop by hop from what was seen; a rest whose start was not seen may end
    // at any moment, so each such start is tried.
    auto follow = [&](HopperTrack h, float takeOff) {
        const float now = _clock + t;
        for (int hop = 0; hop < 4; ++hop) {
            if (!h.flying) {
                if (now < takeOff) {
                    at.push_back({h.restX, h.baseY});
                    return;
                }
                h.flying = true;
                h.fromX = h.restX;
                h.toX = NextHopX(h, h.direction);
                if (h.toX < h.restX - 0.01f)
                    h.direction = -1;
                else if (h.toX > h.restX + 0.01f)
                    h.direction = 1;
                h.tookOffAt = takeOff;
            }
            float u = (now - h.tookOffAt) / HOP_TIME;
            if (u < 1) {
                at.push_back({h.fromX + (h.toX - h.fromX) * u, h.baseY + HOP_HEIGHT * 4 * u * (1 - u)});
                return;
            }
            h.flying = false;
            h.restX = h.toX;
            takeOff = h.tookOffAt + HOP_LANDED + HOP_REST;
        }
        at.push_back({h.restX, h.baseY});
    };
    if (track.flying) {
        follow(track, 0);
    } else if (track.landedAt) {
        follow(track, *track.landedAt + HOP_REST);
    } else {
        for (int direction : {track.direction == 0 ? 1 : track.direction, track.direction == 0 ? -1 : track.direction})
            for (float wait : {0.0f, 0.3f, HOP_REST}) {
                HopperTrack h = track;
                h.direction = direction;
                follow(h, _clock + wait);
            }
    }
}

float AutoplayBot::Lookahead(const Seen& surface) const
{
    // From where the hero would land, is there a way on up?
    const float top = SurfaceTop(surface);
    const float jump = _feel.jumpHeight * (surface.kind == Kind::Trampoline ? _feel.trampolineFactor : 1);
    if (_finishY && top + jump >= *_finishY) return 12;
    float best = 0;
    for (const Seen& s : _seen) {
        if (!IsSurface(s.kind) || s.kind == Kind::Enemy || s.id == surface.id || _spent.contains(s.id)) continue;
        float rise = SurfaceTop(s) - top;
        if (rise < 0.6f || rise > jump - 0.45f) continue;
        if (std::fabs(s.position.x - surface.position.x) > 5.5f) continue;
        best = std::max(best, 4 + rise);
    }
    return best;
}

// Most enemies are nowhere near the hero's height: that test comes first, kept small enough to
// be folded into the simulation's loops.

inline bool AutoplayBot::Catches(const Mover& enemy, float x, float y, float t)
{
    const float margin = enemy.seen->hopper ? _catchMargin * HOPPER_ROOM : _catchMargin;
    if (y >= enemy.high + ENEMY_TOP + margin || y + _feel.heroHeight <= enemy.low + ENEMY_BOTTOM - margin) return false;
    return CatchesNear(enemy, x, y, t);
}

bool AutoplayBot::CatchesNear(const Mover& enemy, float x, float y, float t)
{
    // Only a rising hero is caught: on the way down it is solid, so an enemy either carries it
    // (a stomp) or pushes it aside.
    const float margin = enemy.seen->hopper ? _catchMargin * HOPPER_ROOM : _catchMargin;
    auto overlaps = [&](Engine::Vector2 e) {
        return std::fabs(e.x - x) < ENEMY_HALF_WIDTH + _feel.heroHalfWidth + margin && y < e.y + ENEMY_TOP + margin
            && y + _feel.heroHeight > e.y + ENEMY_BOTTOM - margin;
    };
    if (!enemy.seen->hopper) return overlaps(WalkerAt(*enemy.seen, t));
    for (Engine::Vector2 e : EnemyAt(*enemy.seen, t))
        if (overlaps(e)) return true;
    return false;
}

void AutoplayBot::GatherNear(float ceiling, Near& near) const
{
    // What a flight whose feet stay below `ceiling` may land on, be caught by or pick up, in the
    // scene's order. The tests mirror the simulation's own: a surface's top below the feet, an
    // enemy's box (with room to spare) below the head, a pickup below the head.
    const float head = ceiling + _feel.heroHeight + 0.01f;
    near.stillLandings.clear();
    near.enemyLandings.clear();
    near.enemies.clear();
    near.pickups.clear();
    for (const Mover& m : _scene.landings) {
        if (m.seen->kind == Kind::Enemy) {
            if (m.low + ENEMY_TOP <= ceiling + 0.01f) near.enemyLandings.push_back(&m);
        } else if (m.top <= ceiling + 0.01f) {
            near.stillLandings.push_back(&m);
        }
    }
    std::stable_sort(near.stillLandings.begin(), near.stillLandings.end(),
        [](const Mover* a, const Mover* b) { return a->top > b->top; });
    for (const Mover& m : _scene.enemies)
        if (m.low + ENEMY_BOTTOM - ENEMY_MARGIN * HOPPER_ROOM < head) near.enemies.push_back(&m);
    for (std::size_t i = 0; i < _scene.pickups.size(); ++i)
        if (_scene.pickups[i]->position.y - 0.4f < head) near.pickups.push_back(i);
}

bool AutoplayBot::SameStart(const Start& a, const Start& b)
{
    // To the bit: a flight from one is the very flight from the other.
    auto same = [](float p, float q) { return std::bit_cast<std::uint32_t>(p) == std::bit_cast<std::uint32_t>(q); };
    return same(a.x, b.x) && same(a.y, b.y) && same(a.vy, b.vy) && same(a.t, b.t) && a.standing == b.standing
        && a.spent == b.spent && same(a.deathLine, b.deathLine);
}

void AutoplayBot::Depart(const Start& start)
{
    Departure& d = _departure;
    d.start = start;
    d.vy = start.vy;
    d.t = start.t;
    if (start.standing) {
        // It takes off by itself from what it stands on.
        float factor = 1;
        bool bounce = false;
        for (const Seen& s : _seen) {
            if (!IsSurface(s.kind) || s.id == start.spent) continue;
            if (std::fabs(SurfaceTop(s) - start.y) < 0.3f
                && std::fabs(s.position.x - start.x) < SurfaceHalfWidth(s) + _feel.heroHalfWidth) {
                if (s.kind == Kind::Trampoline) factor = std::max(factor, _feel.trampolineFactor);
                if (s.kind == Kind::Trampoline || s.kind == Kind::Enemy) bounce = true;
            }
        }
        d.vy = std::sqrt(2 * _feel.gravity * _feel.jumpHeight * factor);
        if (!bounce) d.t += _feel.takeOffDelay;
    }
    // Nothing wholly above the top of this flight can meet the hero: look only at the rest.
    // (A push up onto a ledge can lift it past that top; then everything is looked at.)
    d.ceiling = start.y + (d.vy > 0 ? d.vy * d.vy / (2 * _feel.gravity) : 0) + 0.05f;
    GatherNear(d.ceiling, d.near);
    d.known = true;
}

AutoplayBot::Plan AutoplayBot::Evaluate(float target)
{
    return Evaluate({_hero.position.x, _hero.position.y, _hero.vy, 0, _hero.standing, 0}, target);
}

AutoplayBot::Plan AutoplayBot::Evaluate(const Start& start, float target)
{
    ++_flights;
    Plan plan;
    plan.target = target;
    if (!_departure.known || !SameStart(_departure.start, start)) Depart(start);
    float x = start.x;
    float y = start.y;
    float vy = _departure.vy;
    float t = _departure.t;
    const float horizon = start.t + SIM_HORIZON;
    // The hero's picture narrows as it stretches, so it can be further out than its reach: a
    // plan starts from where it is.
    const float wall = std::max(_feel.reach, std::fabs(start.x));
    float ceiling = _departure.ceiling;
    const Near* near = &_departure.near;
    // The camera follows the best height, and with it the line below which the hero is lost.
    const float drop = BOTTOM_LINE_SHARE * _view.halfHeight;
    float deathLine = std::max(_deathLine, start.deathLine);
    int pickups = 0;
    const bool stalled = Stalled();
    std::uint64_t picked = 0;  // by index into the scene's pickups
    float score = 0;
    int frame = static_cast<int>(std::lround(t / SIM_STEP));
    while (t < horizon) {
        // A frame as the game runs it: physics first (the rise or fall, with the hero and the
        // enemies still where the last frame left them), then the steering and the enemies' walk.
        const float before = t;
        t += SIM_STEP;
        // The game turns the hero solid in the frame after its rise ends, so the physics of
        // that frame still treats it as rising.
        const bool solid = vy <= 0;
        if (solid) {
            // A solid hero inside a ledge (it turned solid there, or steered into its side) is
            // pushed out the shortest way: up onto it, back out of its side, or down below it.
            for (const Mover& ledge : _scene.ledges) {
                const Seen& s = *ledge.seen;
                const float top = ledge.top;
                if (y >= top || y + _feel.heroHeight <= top - LEDGE_THICKNESS || s.id == start.spent) continue;
                const float half = ledge.reach;
                const float dx = x - s.position.x;
                if (std::fabs(dx) >= half) continue;
                const float up = top - y;
                const float down = y + _feel.heroHeight - (top - LEDGE_THICKNESS);
                const float side = half - std::fabs(dx);
                // Only a clear case is counted on: a near thing may go either way.
                if (up + 0.12f <= down && up + 0.12f <= side) {
                    y = top + 0.001f;
                    vy = std::min(vy, 0.0f);
                } else if (side <= down) {
                    x = s.position.x + std::copysign(half + 0.001f, dx);
                } else {
                    y = top - LEDGE_THICKNESS - _feel.heroHeight;
                    vy = std::min(vy, 0.0f);
                }
            }
            if (y > ceiling) {
                ceiling = std::numeric_limits<float>::infinity();
                near = &_everything;
            }
        }
        // The physics runs in fixed steps, one or two a frame: a contact is judged at each.
        const int steps = PhysicsSteps(frame++);
        for (int step = 0; step < steps; ++step) {
            float previous = y;
            vy -= _feel.gravity * PHYSICS_STEP;
            y += vy * PHYSICS_STEP;
            if (_finishY && y >= *_finishY) {
                plan.outcome = Outcome::Wins;
                plan.score = 100000 - t;
                return plan;
            }
            if (!solid)
                for (const Mover* enemy : near->enemies)
                    if (Catches(*enemy, x, y, before) || Catches(*enemy, x, 0.5f * (y + previous), before)) {
                        plan.outcome = Outcome::Dies;
                        plan.score = -20000 + t;
                        return plan;
                    }
            for (std::size_t i : near->pickups) {
                const Seen& s = *_scene.pickups[i];
                if (picked & (1ull << i)) continue;
                if (std::fabs(s.position.x - x) < PICKUP_REACH && y < s.position.y + 0.4f
                    && y + _feel.heroHeight > s.position.y - 0.4f) {
                    picked |= 1ull << i;
                    pickups += s.kind == Kind::Star ? 3 : stalled ? STALL_BOOSTER : 1;
                }
            }
            if (solid) {
                // What the feet pass the top of this step: the highest, and of equal tops the
                // first in the scene's order.
                const Seen* landing = nullptr;
                float landingTop = -1e9f;
                const Mover* landingMover = nullptr;
                for (const Mover* landable : near->enemyLandings) {
                    const Mover& surface = *landable;
                    const Seen& s = *surface.seen;
                    // Nowhere in its band would it meet the feet this step.
                    if (y > surface.high + ENEMY_TOP + 0.001f || previous < surface.low + ENEMY_TOP - 0.002f) continue;
                    if (s.id == start.spent) continue;
                    const Engine::Vector2 at = EnemyAt(s, before).front();
                    const float top = at.y + ENEMY_TOP;
                    if (std::fabs(at.x - x) >= surface.reach) continue;
                    if (previous >= top - 0.002f && y <= top + 0.001f && top > landingTop) {
                        landing = &s;
                        landingTop = top;
                        landingMover = landable;
                    }
                }
                const auto& still = near->stillLandings;
                for (auto it = std::partition_point(
                         still.begin(), still.end(), [&](const Mover* m) { return previous < m->top - 0.002f; });
                     it != still.end() && y <= (*it)->top + 0.001f; ++it) {
                    const Mover& surface = **it;
                    const Seen& s = *surface.seen;
                    if (s.id == start.spent || std::fabs(s.position.x - x) >= surface.reach) continue;
                    if (surface.top > landingTop
                        || (surface.top == landingTop && landingMover && std::less<>{}(&surface, landingMover))) {
                        landing = &s;
                        landingTop = surface.top;
                    }
                    break;  // the rest are lower
                }
                if (landing && !SafeTakeOffOnce(*landing, x, landingTop, t, start.t > 0)) {
                    // It would stand where an enemy walks, or rise into one.
                    plan.outcome = Outcome::Dies;
                    plan.landsOn = landing->id;
                    plan.score = -5000 + landingTop;
                    return plan;
                }
                if (landing) {
                    plan.outcome = Outcome::Lands;
                    plan.landsOn = landing->id;
                    plan.landX = x;
                    plan.landTop = landingTop;
                    plan.landTime = t;
                    plan.landKind = landing->kind;
                    plan.deathLine = deathLine;
                    float& lookahead = _lookaheads[static_cast<std::size_t>(landing - _seen.data())];
                    if (std::isnan(lookahead)) lookahead = Lookahead(*landing);
                    score = landingTop * 10 + lookahead + pickups * 9 - 0.04f * std::fabs(target - _hero.position.x);
                    // Enemies underfoot move: a stomp is worth less than a still platform.
                    if (landing->kind == Kind::Enemy) score -= 6;
                    if (landing->kind == Kind::Broken) score -= 1;
                    // Keep to the plan already under way unless another is clearly better.
                    if (landing->id == _plannedSurface) score += 4;
                    if (_stale.contains(landing->id)) score -= STALE_PENALTY;
                    plan.score = score;
                    return plan;
                }
            }
        }
        deathLine = std::max(deathLine, y - drop);
        if (y < deathLine) {
            plan.outcome = Outcome::Falls;
            plan.score = -10000 + y + pickups;
            return plan;
        }
        float d = target - x;
        if (std::fabs(d) > DEAD_ZONE)
            x += std::copysign(_feel.steeringSpeed * SIM_STEP, d);  // a held key moves a whole step
        if (solid) x = Shove(x, y, t, near->enemies);
        x = std::clamp(x, -wall, wall);
    }
    plan.outcome = Outcome::Airborne;
    plan.score = y * 10 - 40 + pickups * 9;
    return plan;
}

AutoplayBot::Mover AutoplayBot::Band(const Seen& s) const
{
    // A walker keeps its height; a hopper rises at most a hop above where it rests.
    Mover m{&s, s.position.y, s.position.y, SurfaceTop(s), SurfaceHalfWidth(s) + _feel.heroHalfWidth};
    if (!s.hopper) return m;
    auto track = _hoppers.find(s.id);
    if (track == _hoppers.end()) return m;
    m.low = std::min(s.position.y, track->second.baseY) - 0.01f;
    m.high = std::max(s.position.y, track->second.baseY + HOP_HEIGHT) + 0.01f;
    return m;
}

std::string AutoplayBot::HopperNote(std::uint64_t id) const
{
    auto it = _hoppers.find(id);
    if (it == _hoppers.end()) return "-";
    const HopperTrack& h = it->second;
    return fmt::format("{} rest {:.2f} dir {} landed {}", h.flying ? "flying" : "resting", h.restX, h.direction,
        h.landedAt ? fmt::format("{:.2f}s ago", _clock - *h.landedAt) : std::string("unseen"));
}

int AutoplayBot::PhysicsSteps(int frame) const
{
    // Steps of 0.02 s in frames of 1/30 s: one, two, two, and again.
    static constexpr int BEAT[3] = {1, 2, 2};
    return BEAT[(_stepPhase + frame) % 3];
}

float AutoplayBot::Shove(float x, float y, float t, const std::vector<const Mover*>& enemies)
{
    // A solid hero is no ghost: an enemy it meets side-on pushes it out of the way.
    for (const Mover* near : enemies) {
        const Mover& enemy = *near;
        if (y >= enemy.high + ENEMY_TOP - 0.1f || y + _feel.heroHeight <= enemy.low + ENEMY_BOTTOM) continue;
        Engine::Vector2 e = EnemyAt(*enemy.seen, t).front();
        const float reach = ENEMY_HALF_WIDTH + _feel.heroHalfWidth;
        if (std::fabs(e.x - x) >= reach) continue;
        if (y >= e.y + ENEMY_TOP - 0.1f || y + _feel.heroHeight <= e.y + ENEMY_BOTTOM) continue;
        x = e.x + (x < e.x ? -reach : reach);
    }
    return x;
}

bool AutoplayBot::SafeTakeOffOnce(const Seen& surface, float x, float top, float t, bool later)
{
    // Flights toward different targets often land alike (the hero lands before it reaches
    // either): the take-off from there is judged once.
    auto same = [](float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); };
    for (const TakeOff& known : _takeOffs)
        if (known.surface == surface.id && same(known.x, x) && same(known.top, top) && same(known.t, t)
            && known.later == later)
            return known.safe;
    const bool safe = SafeTakeOff(surface, x, top, t, later);
    _takeOffs.push_back({surface.id, x, top, t, later, safe});
    return safe;
}

bool AutoplayBot::SafeTakeOff(const Seen& surface, float x, float top, float t, bool later)
{
    // Standing through the take-off squeeze, then the first part of the next rise straight up.
    // A take-off further ahead (`later`, judged as the jump after the one planned) is also
    // safe when steering hard to one side gets clear: that jump's own plan will do the steering.
    const bool bounce = surface.kind == Kind::Enemy || surface.kind == Kind::Trampoline;
    const float factor = surface.kind == Kind::Trampoline ? _feel.trampolineFactor : 1;
    float y = top;
    float vy = std::sqrt(2 * _feel.gravity * _feel.jumpHeight * factor);
    float end = t + (bounce ? 0 : _feel.takeOffDelay);
    for (const Mover& s : _scene.enemies)
        if (s.seen->id != surface.id)
            for (float u = t; u <= end + 1e-4f; u += SIM_STEP)
                if (Catches(s, x, y, u)) return false;
    // Then the rise: straight up, or steered hard to either side, whichever gets clear.
    auto rises = [&](int direction) {
        float hx = x, hy = y, hv = vy;
        for (float u = end; u < end + TAKE_OFF_LOOK; u += SIM_STEP) {
            hv -= _feel.gravity * SIM_STEP;
            hy += hv * SIM_STEP;
            for (const Mover& s : _scene.enemies)
                if (s.seen->id != surface.id && Catches(s, hx, hy, u)) return false;
            if (u >= end + ESCAPE_AFTER)
                hx = std::clamp(hx + direction * _feel.steeringSpeed * SIM_STEP, -_feel.reach, _feel.reach);
        }
        return true;
    };
    return rises(0) || (later && (rises(-1) || rises(1)));
}
