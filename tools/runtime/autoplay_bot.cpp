#include "autoplay_bot.h"

#include "startup/loading_logo.h"
#include "startup/privacy_dialog.h"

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
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace {

constexpr int FINGER = 7;
// Frames a finger stays down for a tap (well inside the tap time).
constexpr int TAP_FRAMES = 2;
// Frames the privacy dialog is left to open before its button is tapped, and between retries.
constexpr int CONSENT_WAIT_FRAMES = 24;
constexpr int CONSENT_RETRY_FRAMES = 60;
// Frames the game is watched after the logo has gone before the first touch.
constexpr int START_WAIT_FRAMES = 12;
constexpr int START_RETRY_FRAMES = 45;
// The share of the view's half-height below its centre where a fall ends the run.
constexpr float BOTTOM_LINE_SHARE = 0.859375f;
// The steering dead zone: half a frame's worth of sideways travel, so the hero settles.
constexpr float DEAD_ZONE = 0.17f;
constexpr float SIM_STEP = 1.0f / 30;
constexpr float SIM_HORIZON = 2.4f;
// How the pictures read: a platform's surface is 0.2 above its centre and it is 1.9 wide
// underfoot; an enemy stands 0.85 tall and 0.9 wide.
constexpr float PLATFORM_TOP = 0.2f;
constexpr float PLATFORM_HALF_WIDTH = 0.95f;
constexpr float GROUND_HALF_WIDTH = 7.0f;
constexpr float ENEMY_HALF_WIDTH = 0.45f;
constexpr float ENEMY_BOTTOM = 0.05f;
constexpr float ENEMY_TOP = 0.85f;
constexpr float ENEMY_MARGIN = 0.18f;
constexpr float PICKUP_REACH = 0.75f;
// Landings judged by the jump after them as well.
constexpr int SECOND_LOOKS = 6;
constexpr int REPLAN_FRAMES = 1;

std::uint64_t Key(const Engine::GameObject& o)
{
    Engine::ObjectId id = o.Id();
    return (static_cast<std::uint64_t>(id.index) << 32) | id.generation;
}

}  // namespace

AutoplayBot::AutoplayBot(Engine::Runtime& runtime) : AutoplayBot(runtime, Feel{}) {}

AutoplayBot::AutoplayBot(Engine::Runtime& runtime, Feel feel) : _runtime(runtime), _feel(feel)
{
    // Before the input applies its queue, so what the bot presses counts in this frame.
    _trace = std::getenv("SKYHOP_BOT_TRACE") != nullptr;
    _hook = _runtime.world().AddHook(Engine::FramePhase::Input, [this] { Frame(); }, Engine::Input::HOOK_ORDER - 20);
}

AutoplayBot::~AutoplayBot()
{
    if (Engine::World::HasCurrent()) _runtime.world().RemoveHook(_hook);
}

void AutoplayBot::Frame()
{
    ++_frame;
    ++_phaseFrame;
    if (_releaseFingerAt >= 0 && _frame >= _releaseFingerAt && Engine::Touch::HasCurrent()) {
        Engine::Touch::Current().InjectFingerUp(FINGER, _fingerPosition);
        _releaseFingerAt = -1;
    }
    if (!Engine::Input::HasCurrent() || !Engine::Touch::HasCurrent()) return;

    if (TapConsent()) return;
    const bool logoUp = _runtime.world().FindObjectOfType<LoadingLogo>() != nullptr;
    const bool sees = LookAtScreen();
    switch (_phase) {
        case Phase::Launching:
        case Phase::Consent:
            if (!logoUp && sees) {
                _phase = Phase::Starting;
                _phaseFrame = 0;
            }
            return;
        case Phase::Starting:
            if (_trace && _phaseFrame % 15 == 0)
                Engine::Log::Info("[Autoplay] starting f{} sees {} logo {} standing {} hero ({:.2f},{:.2f})", _phaseFrame,
                    sees, logoUp, _hero.standing, _hero.position.x, _hero.position.y);
            if (!sees || logoUp) return;
            if (!_hero.standing) {
                _phase = Phase::Playing;
                _phaseFrame = 0;
                return;
            }
            if (_phaseFrame >= START_WAIT_FRAMES && _releaseFingerAt < 0 && _phaseFrame >= _nextStartTap) {
                // The first touch starts the hero's first jump (the finger does not move, so it
                // steers nowhere): touch when a jump straight up runs into no enemy.
                Outcome outcome = Evaluate(_hero.position.x).outcome;
                if (outcome != Outcome::Dies && outcome != Outcome::Falls) {
                    Tap({_runtime.screenWidth() * 0.5f, _runtime.screenHeight() * 0.4f});
                    _nextStartTap = _phaseFrame + START_RETRY_FRAMES;
                }
            }
            return;
        case Phase::Playing:
            if (!sees) {
                Hold(0);
                return;
            }
            Steer();
            return;
    }
}

// ---- Looking -------------------------------------------------------------------------------

bool AutoplayBot::TapConsent()
{
    auto* dialog = _runtime.world().FindObjectOfType<UI::PrivacyDialog>();
    if (!dialog) {
        if (_phase == Phase::Consent) {
            _phase = Phase::Launching;
            _phaseFrame = 0;
        }
        return false;
    }
    if (_phase != Phase::Consent) {
        _phase = Phase::Consent;
        _phaseFrame = 0;
    }
    Engine::Button* accept = dialog->acceptButton.Get();
    if (!accept || !accept->gameObject().activeInHierarchy()) return true;
    if (_phaseFrame == CONSENT_WAIT_FRAMES || (_phaseFrame > CONSENT_WAIT_FRAMES && _phaseFrame % CONSENT_RETRY_FRAMES == 0)) {
        if (auto* rect = accept->gameObject().GetComponent<Engine::RectTransform>()) Tap(rect->ScreenRect().Center());
    }
    return true;
}

void AutoplayBot::Tap(Engine::Vector2 screenPoint)
{
    if (_releaseFingerAt >= 0) return;
    Engine::Touch::Current().InjectFingerDown(FINGER, screenPoint);
    _fingerPosition = screenPoint;
    _releaseFingerAt = _frame + TAP_FRAMES;
    ++_taps;
}

bool AutoplayBot::IsSurface(Kind kind)
{
    return kind == Kind::Platform || kind == Kind::Broken || kind == Kind::Trampoline || kind == Kind::Ground ||
        kind == Kind::Enemy;
}

float AutoplayBot::SurfaceTop(const Seen& s)
{
    switch (s.kind) {
        case Kind::Ground: return s.position.y;
        case Kind::Enemy: return s.position.y + ENEMY_TOP;
        default: return s.position.y + PLATFORM_TOP;
    }
}

float AutoplayBot::SurfaceHalfWidth(const Seen& s)
{
    switch (s.kind) {
        case Kind::Ground: return GROUND_HALF_WIDTH;
        case Kind::Enemy: return ENEMY_HALF_WIDTH;
        default: return PLATFORM_HALF_WIDTH;
    }
}

bool AutoplayBot::LookAtScreen()
{
    Engine::World& world = _runtime.world();
    Engine::GameObject* cameraObject = world.Find("GameCamera");
    Engine::Camera* camera = cameraObject ? cameraObject->GetComponentInChildren<Engine::Camera>() : nullptr;
    Engine::GameObject* heroObject = world.Find("Player");
    if (!camera || !heroObject) {
        _lastHeroPosition.reset();
        return false;
    }
    _view.centre = camera->gameObject().transform().position();
    _view.halfHeight = camera->orthographicSize;
    _view.halfWidth = camera->orthographicSize * camera->aspect();
    _deathLine = _view.centre.y - BOTTOM_LINE_SHARE * _view.halfHeight;

    const float dt = Engine::Time::deltaTime();
    std::vector<Seen> seen;
    std::map<std::uint64_t, Engine::Vector2> positions;
    auto look = [&](Engine::GameObject& o, Kind kind) {
        Engine::Vector2 p = o.transform().position();
        if (std::fabs(p.y - _view.centre.y) > _view.halfHeight + 1) return;
        Seen s{Key(o), kind, p, {}};
        positions[s.id] = p;
        if (auto it = _lastPositions.find(s.id); it != _lastPositions.end() && dt > 0) s.velocity = (p - it->second) / dt;
        seen.push_back(s);
    };
    if (Engine::GameObject* ground = world.Find("Ground")) look(*ground, Kind::Ground);
    if (Engine::GameObject* level = world.Find("LevelController")) {
        Engine::Transform& root = level->transform();
        for (std::size_t i = 0; i < root.childCount(); ++i) {
            Engine::GameObject& o = root.GetChild(i).gameObject();
            if (!o.activeInHierarchy() || o.IsDestroyed()) continue;
            std::string_view name = o.name();
            if (name == "Platform") look(o, Kind::Platform);
            else if (name == "PlatformBroken") look(o, Kind::Broken);
            else if (name == "PlatformTrampoline") look(o, Kind::Trampoline);
            else if (name == "EnemyNinja1" || name == "EnemyNinja2") look(o, Kind::Enemy);
            else if (name == "RiceStar") look(o, Kind::Star);
            else if (name.starts_with("Booster")) look(o, Kind::Booster);
            else if (name == "Finish") {
                _finishY = o.transform().position().y;
                look(o, Kind::Finish);
            }
        }
    }
    _seen = std::move(seen);
    _lastPositions = std::move(positions);

    Engine::Vector2 hero = heroObject->transform().position();
    _hero.position = hero;
    _clock += dt;
    if (_lastHeroPosition && dt > 0) {
        float dy = hero.y - _lastHeroPosition->y;
        _stillFrames = std::fabs(dy) < 1e-4f ? _stillFrames + 1 : 0;
    } else {
        _stillFrames = 1;
    }
    _hero.standing = _stillFrames > 0;
    _hero.vy = EstimateRise(hero.y);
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

// ---- Planning ------------------------------------------------------------------------------

Engine::Vector2 AutoplayBot::EnemyAt(const Seen& enemy, float t) const
{
    Engine::Vector2 p = enemy.position;
    Engine::Vector2 v = enemy.velocity;
    if (std::fabs(v.y) > 0.5f || std::fabs(v.x) > 6) {
        // A hopper in the air: follow it a little way, then assume it lands nearby.
        float h = std::min(t, 0.25f);
        return {p.x + v.x * h, p.y + std::max(0.0f, v.y) * h};
    }
    float x = p.x + v.x * t;
    const float wall = _feel.reach - 0.025f;
    for (int i = 0; i < 4 && (x > wall || x < -wall); ++i) x = x > wall ? 2 * wall - x : -2 * wall - x;
    return {x, p.y};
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

AutoplayBot::Plan AutoplayBot::Evaluate(float target) const
{
    return Evaluate({_hero.position.x, _hero.position.y, _hero.vy, 0, _hero.standing, 0}, target);
}

AutoplayBot::Plan AutoplayBot::Evaluate(const Start& start, float target) const
{
    Plan plan;
    plan.target = target;
    float x = start.x;
    float y = start.y;
    float vy = start.vy;
    float t = start.t;
    const float horizon = start.t + SIM_HORIZON;
    if (start.standing) {
        // It takes off by itself from what it stands on.
        float factor = 1;
        bool bounce = false;
        for (const Seen& s : _seen) {
            if (!IsSurface(s.kind) || s.id == start.spent) continue;
            if (std::fabs(SurfaceTop(s) - y) < 0.3f && std::fabs(s.position.x - x) < SurfaceHalfWidth(s) + _feel.heroHalfWidth) {
                if (s.kind == Kind::Trampoline) factor = std::max(factor, _feel.trampolineFactor);
                if (s.kind == Kind::Trampoline || s.kind == Kind::Enemy) bounce = true;
            }
        }
        vy = std::sqrt(2 * _feel.gravity * _feel.jumpHeight * factor);
        if (!bounce) t += _feel.takeOffDelay;
    }
    int pickups = 0;
    std::set<std::uint64_t> picked;
    float score = 0;
    while (t < horizon) {
        t += SIM_STEP;
        float d = target - x;
        if (std::fabs(d) > DEAD_ZONE) x += std::copysign(std::min(std::fabs(d), _feel.steeringSpeed * SIM_STEP), d);
        x = std::clamp(x, -_feel.reach, _feel.reach);
        float previous = y;
        vy -= _feel.gravity * SIM_STEP;
        y += vy * SIM_STEP;
        if (_finishY && y >= *_finishY) {
            plan.outcome = Outcome::Wins;
            plan.score = 100000 - t;
            return plan;
        }
        for (const Seen& s : _seen) {
            if (s.kind == Kind::Enemy) {
                if (Touches(s, x, y, t, vy <= 0)) {
                    plan.outcome = Outcome::Dies;
                    plan.score = -20000 + t;
                    return plan;
                }
            } else if ((s.kind == Kind::Star || s.kind == Kind::Booster) && !picked.contains(s.id)) {
                if (std::fabs(s.position.x - x) < PICKUP_REACH && y < s.position.y + 0.4f &&
                    y + _feel.heroHeight > s.position.y - 0.4f) {
                    picked.insert(s.id);
                    pickups += s.kind == Kind::Star ? 3 : 1;
                }
            }
        }
        if (vy <= 0) {
            const Seen* landing = nullptr;
            float landingTop = -1e9f;
            for (const Seen& s : _seen) {
                if (!IsSurface(s.kind) || _spent.contains(s.id) || s.id == start.spent) continue;
                float top = SurfaceTop(s);
                Engine::Vector2 at = s.kind == Kind::Enemy ? EnemyAt(s, t) : s.position;
                if (s.kind == Kind::Enemy) top = at.y + ENEMY_TOP;
                if (std::fabs(at.x - x) >= SurfaceHalfWidth(s) + _feel.heroHalfWidth - 0.12f) continue;
                if (previous >= top - 0.05f && y <= top + 0.001f && top > landingTop) {
                    landing = &s;
                    landingTop = top;
                }
            }
            if (landing && !SafeTakeOff(*landing, x, landingTop, t)) {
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
                score = landingTop * 10 + Lookahead(*landing) + pickups * 9 - 0.04f * std::fabs(target - _hero.position.x);
                // Enemies underfoot move: a stomp is worth less than a still platform.
                if (landing->kind == Kind::Enemy) score -= 6;
                if (landing->kind == Kind::Broken) score -= 1;
                // Keep to the plan already under way unless another is clearly better.
                if (landing->id == _plannedSurface) score += 4;
                plan.score = score;
                return plan;
            }
        }
        if (y < _deathLine) {
            plan.outcome = Outcome::Falls;
            plan.score = -10000 + y + pickups;
            return plan;
        }
    }
    plan.outcome = Outcome::Airborne;
    plan.score = y * 10 - 40 + pickups * 9;
    return plan;
}

bool AutoplayBot::Touches(const Seen& enemy, float x, float y, float t, bool falling) const
{
    if (_spent.contains(enemy.id)) return false;
    Engine::Vector2 e = EnemyAt(enemy, t);
    if (std::fabs(e.x - x) >= ENEMY_HALF_WIDTH + _feel.heroHalfWidth + ENEMY_MARGIN) return false;
    // Coming down on top of it is a stomp, not a touch.
    if (falling && y > e.y + ENEMY_TOP - 0.3f) return false;
    return y < e.y + ENEMY_TOP + ENEMY_MARGIN && y + _feel.heroHeight > e.y + ENEMY_BOTTOM - ENEMY_MARGIN;
}

bool AutoplayBot::SafeTakeOff(const Seen& surface, float x, float top, float t) const
{
    // Standing through the take-off squeeze, then the first part of the next rise straight up.
    const bool bounce = surface.kind == Kind::Enemy || surface.kind == Kind::Trampoline;
    const float factor = surface.kind == Kind::Trampoline ? _feel.trampolineFactor : 1;
    float y = top;
    float vy = std::sqrt(2 * _feel.gravity * _feel.jumpHeight * factor);
    float end = t + (bounce ? 0 : _feel.takeOffDelay);
    for (const Seen& s : _seen)
        if (s.kind == Kind::Enemy && s.id != surface.id)
            for (float u = t; u <= end + 1e-4f; u += SIM_STEP)
                if (Touches(s, x, y, u, false)) return false;
    for (float u = end; u < end + 0.4f; u += SIM_STEP) {
        vy -= _feel.gravity * SIM_STEP;
        y += vy * SIM_STEP;
        for (const Seen& s : _seen)
            if (s.kind == Kind::Enemy && s.id != surface.id && Touches(s, x, y, u, false)) return false;
    }
    return true;
}

AutoplayBot::Plan AutoplayBot::ChoosePlan() const
{
    std::vector<float> targets{_hero.position.x};
    for (float x = -_feel.reach; x <= _feel.reach + 0.01f; x += 0.4f) targets.push_back(x);
    for (const Seen& s : _seen) {
        if (!IsSurface(s.kind) && s.kind != Kind::Star && s.kind != Kind::Booster) continue;
        if (s.kind == Kind::Ground) continue;
        for (float dx : {-0.6f, 0.0f, 0.6f}) targets.push_back(std::clamp(s.position.x + dx, -_feel.reach, _feel.reach));
    }
    std::vector<Plan> plans;
    plans.reserve(targets.size());
    for (float target : targets) plans.push_back(Evaluate(target));
    std::sort(plans.begin(), plans.end(), [](const Plan& a, const Plan& b) { return a.score > b.score; });
    // The few best landings are judged by the jump that follows them too: a ledge an enemy is
    // about to sweep, or one with no way on, is worth little however high it is.
    int judged = 0;
    for (Plan& plan : plans) {
        if (plan.outcome != Outcome::Lands || judged >= SECOND_LOOKS) continue;
        ++judged;
        Start next{plan.landX, plan.landTop, 0, plan.landTime, true,
            plan.landKind == Kind::Broken || plan.landKind == Kind::Enemy ? plan.landsOn : 0};
        std::vector<float> nextTargets{plan.landX};
        for (const Seen& s : _seen) {
            if (!IsSurface(s.kind) || s.kind == Kind::Ground || s.id == plan.landsOn) continue;
            float rise = SurfaceTop(s) - plan.landTop;
            if (rise < 0.3f || rise > 2 * _feel.jumpHeight * _feel.trampolineFactor) continue;
            nextTargets.push_back(s.position.x);
        }
        float follow = -1e30f;
        Outcome followOutcome = Outcome::Dies;
        for (float target : nextTargets) {
            Plan second = Evaluate(next, target);
            if (second.score > follow) {
                follow = second.score;
                followOutcome = second.outcome;
            }
        }
        if (followOutcome == Outcome::Dies || followOutcome == Outcome::Falls) plan.score -= 3000;
        else if (followOutcome == Outcome::Wins) plan.score += 50;
        else if (followOutcome == Outcome::Lands) plan.score += 0.3f * std::max(0.0f, follow - plan.landTop * 10);
    }
    Plan best;
    for (const Plan& plan : plans)
        if (plan.score > best.score) best = plan;
    return best;
}

void AutoplayBot::Steer()
{
    // A take-off from a surface that does not hold twice spends it: the one under the hero's
    // feet in the frame before it rose.
    if (_hero.vy > 4 && _previousVy <= 1 && _previousHero) {
        for (const Seen& s : _seen) {
            if (s.kind != Kind::Broken && s.kind != Kind::Enemy) continue;
            float above = _previousHero->y - SurfaceTop(s);
            if (std::fabs(s.position.x - _previousHero->x) < SurfaceHalfWidth(s) + _feel.heroHalfWidth + 0.1f &&
                above > -0.35f && above < 0.6f)
                _spent.insert(s.id);
        }
    }
    // A plan holds for a few frames, as a player's decisions do; take-offs and landings are
    // looked at afresh.
    const bool turning = _hero.standing || (_hero.vy > 4 && _previousVy <= 1);
    if (turning || !_plan || _frame - _planFrame >= REPLAN_FRAMES) {
        _plan = ChoosePlan();
        _planFrame = _frame;
    }
    const Plan best = *_plan;
    _previousHero = _hero.position;
    _previousVy = _hero.vy;
    if (_trace && _frame % 10 == 0)
        Engine::Log::Info("[Autoplay] f{} hero ({:.2f},{:.2f}) vy {:.2f} standing {} target {:.2f} outcome {} score {:.1f} seen {}",
            _frame, _hero.position.x, _hero.position.y, _hero.vy, _hero.standing, best.target, static_cast<int>(best.outcome),
            best.score, _seen.size());
    if (_trace) {
        for (const Seen& s : _seen)
            if (s.kind == Kind::Enemy && std::fabs(s.position.y - _hero.position.y) < 2.5f)
                Engine::Log::Info("[Autoplay] f{} hero ({:.2f},{:.2f}) vy {:.2f} enemy {} ({:.2f},{:.2f}) v ({:.2f},{:.2f}) spent {} plan {:.2f} {}",
                    _frame, _hero.position.x, _hero.position.y, _hero.vy, s.id & 0xffff, s.position.x, s.position.y, s.velocity.x,
                    s.velocity.y, _spent.contains(s.id), best.target, static_cast<int>(best.outcome));
    }
    _plannedSurface = best.outcome == Outcome::Lands ? best.landsOn : 0;
    float d = best.target - _hero.position.x;
    Hold(std::fabs(d) > DEAD_ZONE ? (d > 0 ? 1 : -1) : 0);
}

void AutoplayBot::Hold(int direction)
{
    if (direction == _held) return;
    Engine::Input& input = Engine::Input::Current();
    if (_held < 0) input.InjectKey(Engine::Key::Left, false);
    if (_held > 0) input.InjectKey(Engine::Key::Right, false);
    if (direction < 0) input.InjectKey(Engine::Key::Left, true);
    if (direction > 0) input.InjectKey(Engine::Key::Right, true);
    _held = direction;
}
