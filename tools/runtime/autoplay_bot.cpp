#include "autoplay_bot.h"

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
#include <limits>
#include <chrono>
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
// Frames standing still after which the hero is taken to wait for its first touch again.
constexpr int RESTART_WAIT_FRAMES = 45;
// The share of the view's half-height below its centre where a fall ends the run.
constexpr float BOTTOM_LINE_SHARE = 0.859375f;
// The steering dead zone: half a frame's worth of sideways travel, so the hero settles.
constexpr float DEAD_ZONE = 0.17f;
constexpr float SIM_STEP = 1.0f / 30;
constexpr float PHYSICS_STEP = 0.02f;
// Room kept around an enemy's box while another way is open.
constexpr float ENEMY_MARGIN = 0.18f;
// A hopper's flight sweeps fast across the field: the room kept around it is this many times
// wider.
constexpr float HOPPER_ROOM = 2.5f;
// How long after a take-off the hero is taken to rise straight up before steering helps; the
// next jump's own plan judges the rest.
constexpr float TAKE_OFF_LOOK = 0.7f;
// In a later jump's take-off the hero may steer clear of an enemy above, after this long.
constexpr float ESCAPE_AFTER = 0.1f;
constexpr float SIM_HORIZON = 2.4f;
// How the pictures read: a platform's surface is 0.2 above its centre and it is 1.9 wide
// underfoot; an enemy is 0.8 tall and 0.9 wide about its middle.
constexpr float PLATFORM_TOP = 0.2f;
constexpr float PLATFORM_HALF_WIDTH = 0.95f;
constexpr float LEDGE_THICKNESS = 0.3f;
// An enemy stands this far above the centre of its ledge.
constexpr float ENEMY_STAND = 0.65f;
// A hopper's rhythm, as watched frame by frame: a hop takes HOP_TIME and rises HOP_HEIGHT; it is
// seen standing HOP_LANDED after it left, and leaves again HOP_REST after that (it waits, then
// squats).
constexpr float HOP_TIME = 0.55f;
constexpr float HOP_HEIGHT = 1.2f;
constexpr float HOP_LANDED = 0.6f;
constexpr float HOP_REST = 0.6f;
constexpr float GROUND_HALF_WIDTH = 7.0f;
constexpr float ENEMY_HALF_WIDTH = 0.45f;
constexpr float ENEMY_BOTTOM = -0.4f;
constexpr float ENEMY_TOP = 0.4f;
constexpr float PICKUP_REACH = 0.75f;
// Landings judged by the jump after them as well.
constexpr int SECOND_LOOKS = 6;
// The spacing of the steering targets a second look tries across the playfield.
constexpr float SECOND_LOOK_STEP = 0.6f;
constexpr int REPLAN_FRAMES = 1;
// A climb that gains no more than CLIMB_STEP for STALL_SECONDS of play has stalled: the surfaces
// it then stands on lose STALE_PENALTY (less than any death costs), a booster is worth
// STALL_BOOSTER pickups.
constexpr float CLIMB_STEP = 0.5f;
constexpr float STALL_SECONDS = 20;
constexpr float STALE_PENALTY = 400;
constexpr int STALL_BOOSTER = 40;

std::uint64_t Key(const Engine::GameObject& o)
{
    Engine::ObjectId id = o.Id();
    return (static_cast<std::uint64_t>(id.index) << 32) | id.generation;
}

} // namespace

AutoplayBot::Feel AutoplayBot::GameFeel()
{
    const HeroTuning::Tuning t = HeroTuning::Read();
    Feel feel;
    feel.gravity = t.gravity;
    feel.jumpHeight = t.jumpHeight;
    feel.trampolineFactor = t.trampolineFactor;
    feel.steeringSpeed = t.steeringSpeed;
    feel.takeOffDelay = t.takeOffDelay;
    feel.heroHalfWidth = t.colliderWidth / 2;
    feel.heroHeight = t.colliderHeight;
    feel.reach = t.Reach();
    return feel;
}

AutoplayBot::AutoplayBot(Engine::Runtime& runtime)
    : AutoplayBot(runtime, GameFeel())
{
}

AutoplayBot::AutoplayBot(Engine::Runtime& runtime, Feel feel)
    : _runtime(runtime)
    , _feel(feel)
{
    // Before the input applies its queue, so what the bot presses counts in this frame.
    _trace = std::getenv("SKYHOP_BOT_TRACE") != nullptr;
    _catchMargin = ENEMY_MARGIN;
    _hook = _runtime.world().AddHook(
        Engine::FramePhase::Input,
        [this] {
            const auto start = std::chrono::steady_clock::now();
            Frame();
            _thinkingSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        },
        Engine::Input::HOOK_ORDER - 20);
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

    // Dialogs and the loading logo belong to the launch: once playing, a glance now and then.
    const bool watchLaunch = _phase != Phase::Playing || _frame % 30 == 0;
    if (watchLaunch && TapConsent()) return;
    const bool logoUp = watchLaunch && _runtime.world().FindObjectOfType<LoadingLogo>() != nullptr;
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
            _firstJumpPending = false;
            return;
        }
        if (_phaseFrame >= START_WAIT_FRAMES && _releaseFingerAt < 0 && _phaseFrame >= _nextStartTap) {
            // The first touch starts the hero's first jump (the finger does not move, so it
            // steers nowhere; the arrow keys steer once it rises): touch when some way up
            // runs into no enemy.
            Outcome outcome = ChoosePlan().outcome;
            if (outcome != Outcome::Dies && outcome != Outcome::Falls) {
                Tap({_runtime.screenWidth() * 0.5f, _runtime.screenHeight() * 0.4f});
                // Steer from now on, so the keys are down the moment the hero rises.
                _phase = Phase::Playing;
                _phaseFrame = 0;
                _firstJumpPending = true;
            }
        }
        return;
    case Phase::Playing:
        if (_firstJumpPending && !_hero.standing) _firstJumpPending = false;
        if (_firstJumpPending && _phaseFrame > START_RETRY_FRAMES) {
            // The touch did not start the hero: try again.
            Hold(0);
            _phase = Phase::Starting;
            _phaseFrame = START_WAIT_FRAMES;
            _nextStartTap = 0;
            return;
        }
        if (!sees) {
            Hold(0);
            return;
        }
        if (!_firstJumpPending && _stillFrames > RESTART_WAIT_FRAMES && _phaseFrame > RESTART_WAIT_FRAMES) {
            // Standing this long, it waits for a touch: the endless course has started afresh
            // after a fall. What was learnt of the old one goes.
            Hold(0);
            ForgetCourse();
            _phase = Phase::Starting;
            _phaseFrame = 0;
            _nextStartTap = 0;
            return;
        }
        Steer();
        return;
    }
}

void AutoplayBot::ForgetCourse()
{
    _bestHeight.reset();
    _stale.clear();
    _spent.clear();
    _hoppers.clear();
    _lastPositions.clear();
    _finishY.reset();
    _launch.reset();
    _flight.clear();
    _plan.reset();
    _plannedSurface = 0;
    _standingOn = 0;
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
    if (_phaseFrame == CONSENT_WAIT_FRAMES
        || (_phaseFrame > CONSENT_WAIT_FRAMES && _phaseFrame % CONSENT_RETRY_FRAMES == 0)) {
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
    auto look = [&](Engine::GameObject& o, Kind kind, bool still = false) {
        Engine::Vector2 p = o.transform().position();
        if (std::fabs(p.y - _view.centre.y) > _view.halfHeight + 1) return;
        Seen s {Key(o), kind, p, {}};
        s.still = still;
        positions[s.id] = p;
        if (auto it = _lastPositions.find(s.id); it != _lastPositions.end() && dt > 0) {
            s.velocity = (p - it->second) / dt;
            s.tracked = true;
        }
        seen.push_back(s);
    };
    if (Engine::GameObject* ground = world.Find("Ground")) look(*ground, Kind::Ground);
    auto lookAtObject = [&](Engine::GameObject& o) {
        if (!o.activeInHierarchy() || o.IsDestroyed()) return;
        std::string_view name = o.name();
        if (name == "Platform")
            look(o, Kind::Platform);
        else if (name == "PlatformBroken")
            look(o, Kind::Broken);
        else if (name == "PlatformTrampoline")
            look(o, Kind::Trampoline);
        else if (name == "EnemyNinja1")
            look(o, Kind::Enemy, true); // this look never moves
        else if (name == "EnemyNinja2")
            look(o, Kind::Enemy);
        else if (name == "RiceStar")
            look(o, Kind::Star);
        else if (name.starts_with("Booster"))
            look(o, Kind::Booster);
        else if (name == "Finish") {
            _finishY = o.transform().position().y;
            look(o, Kind::Finish);
        }
    };
    if (Engine::GameObject* level = world.Find("LevelController")) {
        Engine::Transform& root = level->transform();
        for (std::size_t i = 0; i < root.childCount(); ++i) lookAtObject(root.GetChild(i).gameObject());
    }
    // The endless course lays its rows out at the top of the scene.
    if (world.Find("LevelGenerator"))
        for (const auto& root : world.roots()) lookAtObject(*root);
    _seen = std::move(seen);
    _lastPositions = std::move(positions);
    TrackHoppers(dt);
    _enemyCache.clear();

    Engine::Vector2 hero = heroObject->transform().position();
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
            _launch
                = Launch {from, std::sqrt(2 * _feel.gravity * _feel.jumpHeight * factor), _feel.jumpHeight * factor};
        }
    }
    if (_hero.standing) _launch.reset();
    if (_launch && !_hero.standing) {
        const float rise = hero.y - _launch->from;
        if (rise > _launch->height + 0.15f) {
            _launch.reset(); // something else threw it higher (a booster)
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

// ---- Planning ------------------------------------------------------------------------------

void AutoplayBot::TrackHoppers(float dt)
{
    // A hopper rests on a ledge, squats, hops to the next ledge at its height and rests again,
    // over and over at one pace: a player learns the rhythm by watching. Walkers never stop.
    std::map<std::uint64_t, HopperTrack> tracks;
    for (const Seen& s : _seen) {
        if (s.kind != Kind::Enemy || s.still) continue;
        auto it = _hoppers.find(s.id);
        const bool known = it != _hoppers.end();
        HopperTrack track = known ? it->second : HopperTrack {};
        const bool moved = s.tracked;
        const bool flying = moved && (std::fabs(s.velocity.y) > 0.5f || std::fabs(s.velocity.x) > 6);
        const bool still = moved && std::fabs(s.velocity.x) < 0.3f && std::fabs(s.velocity.y) < 0.1f;
        if (!flying && !still) {
            if (moved) continue; // a walker (or not seen long enough to tell)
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

Engine::Vector2 AutoplayBot::WalkerAt(const Seen& enemy, float t) const
{
    // A walker keeps its pace and turns at the walls (a standing enemy has no pace).
    float x = enemy.position.x + enemy.velocity.x * t;
    const float wall = _feel.reach - 0.025f;
    for (int i = 0; i < 4 && (x > wall || x < -wall); ++i) x = x > wall ? 2 * wall - x : -2 * wall - x;
    return {x, enemy.position.y};
}

const std::vector<Engine::Vector2>& AutoplayBot::EnemyAt(const Seen& enemy, float t) const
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

void AutoplayBot::PredictEnemy(const Seen& enemy, float t, std::vector<Engine::Vector2>& at) const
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
inline bool AutoplayBot::Catches(const Mover& enemy, float x, float y, float t) const
{
    const float margin = enemy.seen->hopper ? _catchMargin * HOPPER_ROOM : _catchMargin;
    if (y >= enemy.high + ENEMY_TOP + margin || y + _feel.heroHeight <= enemy.low + ENEMY_BOTTOM - margin)
        return false;
    return CatchesNear(enemy, x, y, t);
}

bool AutoplayBot::CatchesNear(const Mover& enemy, float x, float y, float t) const
{
    // Only a rising hero is caught: on the way down it is solid, so an enemy either carries it
    // (a stomp) or pushes it aside.
    const float margin = enemy.seen->hopper ? _catchMargin * HOPPER_ROOM : _catchMargin;
    auto overlaps = [&](Engine::Vector2 e) {
        return std::fabs(e.x - x) < ENEMY_HALF_WIDTH + _feel.heroHalfWidth + margin &&
            y < e.y + ENEMY_TOP + margin && y + _feel.heroHeight > e.y + ENEMY_BOTTOM - margin;
    };
    if (!enemy.seen->hopper) return overlaps(WalkerAt(*enemy.seen, t));
    for (Engine::Vector2 e : EnemyAt(*enemy.seen, t))
        if (overlaps(e)) return true;
    return false;
}

void AutoplayBot::GatherNear(float ceiling) const
{
    // What a flight whose feet stay below `ceiling` may land on, be caught by or pick up, in the
    // scene's order. The tests mirror the simulation's own: a surface's top below the feet, an
    // enemy's box (with room to spare) below the head, a pickup below the head.
    const float head = ceiling + _feel.heroHeight + 0.01f;
    _near.landings.clear();
    _near.enemies.clear();
    _near.pickups.clear();
    for (const Mover& m : _scene.landings)
        if ((m.seen->kind == Kind::Enemy ? m.low + ENEMY_TOP : m.top) <= ceiling + 0.01f) _near.landings.push_back(&m);
    for (const Mover& m : _scene.enemies)
        if (m.low + ENEMY_BOTTOM - ENEMY_MARGIN * HOPPER_ROOM < head) _near.enemies.push_back(&m);
    for (std::size_t i = 0; i < _scene.pickups.size(); ++i)
        if (_scene.pickups[i]->position.y - 0.4f < head) _near.pickups.push_back(i);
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
    // The hero's picture narrows as it stretches, so it can be further out than its reach: a
    // plan starts from where it is.
    const float wall = std::max(_feel.reach, std::fabs(start.x));
    if (start.standing) {
        // It takes off by itself from what it stands on.
        float factor = 1;
        bool bounce = false;
        for (const Seen& s : _seen) {
            if (!IsSurface(s.kind) || s.id == start.spent) continue;
            if (std::fabs(SurfaceTop(s) - y) < 0.3f
                && std::fabs(s.position.x - x) < SurfaceHalfWidth(s) + _feel.heroHalfWidth) {
                if (s.kind == Kind::Trampoline) factor = std::max(factor, _feel.trampolineFactor);
                if (s.kind == Kind::Trampoline || s.kind == Kind::Enemy) bounce = true;
            }
        }
        vy = std::sqrt(2 * _feel.gravity * _feel.jumpHeight * factor);
        if (!bounce) t += _feel.takeOffDelay;
    }
    // Nothing wholly above the top of this flight can meet the hero: look only at the rest.
    // (A push up onto a ledge can lift it past that top; then everything is looked at.)
    float ceiling = y + (vy > 0 ? vy * vy / (2 * _feel.gravity) : 0) + 0.05f;
    GatherNear(ceiling);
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
                GatherNear(ceiling);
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
                for (const Mover* enemy : _near.enemies)
                    if (Catches(*enemy, x, y, before) || Catches(*enemy, x, 0.5f * (y + previous), before)) {
                        plan.outcome = Outcome::Dies;
                        plan.score = -20000 + t;
                        return plan;
                    }
            for (std::size_t i : _near.pickups) {
                const Seen& s = *_scene.pickups[i];
                if (picked & (1ull << i)) continue;
                if (std::fabs(s.position.x - x) < PICKUP_REACH && y < s.position.y + 0.4f
                    && y + _feel.heroHeight > s.position.y - 0.4f) {
                    picked |= 1ull << i;
                    pickups += s.kind == Kind::Star ? 3 : stalled ? STALL_BOOSTER : 1;
                }
            }
            if (solid) {
                const Seen* landing = nullptr;
                float landingTop = -1e9f;
                for (const Mover* near : _near.landings) {
                    const Mover& surface = *near;
                    const Seen& s = *surface.seen;
                    float top = surface.top;
                    Engine::Vector2 at = s.position;
                    if (s.kind == Kind::Enemy) {
                        // Nowhere in its band would it meet the feet this step.
                        if (y > surface.high + ENEMY_TOP + 0.001f || previous < surface.low + ENEMY_TOP - 0.002f)
                            continue;
                        if (s.id == start.spent) continue;
                        at = EnemyAt(s, before).front();
                        top = at.y + ENEMY_TOP;
                    } else if (previous < top - 0.002f || y > top + 0.001f || s.id == start.spent) {
                        continue;
                    }
                    if (std::fabs(at.x - x) >= surface.reach) continue;
                    if (previous >= top - 0.002f && y <= top + 0.001f && top > landingTop) {
                        landing = &s;
                        landingTop = top;
                    }
                }
                if (landing && !SafeTakeOff(*landing, x, landingTop, t, start.t > 0)) {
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
                    score = landingTop * 10 + Lookahead(*landing) + pickups * 9
                        - 0.04f * std::fabs(target - _hero.position.x);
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
            x += std::copysign(_feel.steeringSpeed * SIM_STEP, d); // a held key moves a whole step
        if (solid) x = Shove(x, y, t, _near.enemies);
        x = std::clamp(x, -wall, wall);
    }
    plan.outcome = Outcome::Airborne;
    plan.score = y * 10 - 40 + pickups * 9;
    return plan;
}

AutoplayBot::Mover AutoplayBot::Band(const Seen& s) const
{
    // A walker keeps its height; a hopper rises at most a hop above where it rests.
    Mover m {&s, s.position.y, s.position.y, SurfaceTop(s), SurfaceHalfWidth(s) + _feel.heroHalfWidth};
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

float AutoplayBot::Shove(float x, float y, float t, const std::vector<const Mover*>& enemies) const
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

bool AutoplayBot::SafeTakeOff(const Seen& surface, float x, float top, float t, bool later) const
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

void AutoplayBot::SortScene() const
{
    // What each simulated frame looks at, sorted once: ledges and everything landed on (bar
    // what no longer holds), enemies still alive, pickups.
    _scene = {};
    for (const Seen& s : _seen) {
        const bool gone = _spent.contains(s.id);
        if (IsLedge(s.kind) && !gone) _scene.ledges.push_back(Band(s));
        if (IsSurface(s.kind) && !gone) _scene.landings.push_back(Band(s));
        if (s.kind == Kind::Enemy && !gone) _scene.enemies.push_back(Band(s));
        if ((s.kind == Kind::Star || s.kind == Kind::Booster) && _scene.pickups.size() < 64) _scene.pickups.push_back(&s);
    }
}

AutoplayBot::Plan AutoplayBot::ChoosePlan() const
{
    SortScene();
    Plan best = BestPlan();
    // Every way looks deadly with room to spare around the enemies: a player then threads the
    // gap, with less room, then trusting what the boxes really are.
    for (float share : {0.5f, 0.0f}) {
        if (best.outcome != Outcome::Dies) break;
        _catchMargin = ENEMY_MARGIN * share;
        best = BestPlan();
    }
    _catchMargin = ENEMY_MARGIN;
    return best;
}

AutoplayBot::Plan AutoplayBot::BestPlan() const
{
    std::vector<float> targets {_hero.position.x};
    for (float x = -_feel.reach; x <= _feel.reach + 0.01f; x += 0.4f) targets.push_back(x);
    for (const Seen& s : _seen) {
        if (!IsSurface(s.kind) && s.kind != Kind::Star && s.kind != Kind::Booster) continue;
        if (s.kind == Kind::Ground) continue;
        for (float dx : {-0.6f, 0.0f, 0.6f})
            targets.push_back(std::clamp(s.position.x + dx, -_feel.reach, _feel.reach));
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
        Start next {plan.landX, plan.landTop, 0, plan.landTime, true,
            plan.landKind == Kind::Broken || plan.landKind == Kind::Enemy ? plan.landsOn : 0, plan.deathLine};
        std::vector<float> nextTargets {plan.landX};
        for (const Seen& s : _seen) {
            if (!IsSurface(s.kind) || s.kind == Kind::Ground || s.id == plan.landsOn) continue;
            float rise = SurfaceTop(s) - plan.landTop;
            if (rise < 0.3f || rise > 2 * _feel.jumpHeight * _feel.trampolineFactor) continue;
            nextTargets.push_back(s.position.x);
        }
        // And steering anywhere across the playfield: the way on may be to pass a walker by.
        for (float x = -_feel.reach; x <= _feel.reach + 0.01f; x += SECOND_LOOK_STEP) nextTargets.push_back(x);
        float follow = -1e30f;
        Outcome followOutcome = Outcome::Dies;
        for (float target : nextTargets) {
            Plan second = Evaluate(next, target);
            if (second.score > follow) {
                follow = second.score;
                followOutcome = second.outcome;
            }
        }
        if (followOutcome == Outcome::Dies || followOutcome == Outcome::Falls)
            plan.score -= 3000;
        else if (followOutcome == Outcome::Wins)
            plan.score += 50;
        else if (followOutcome == Outcome::Lands)
            plan.score += 0.3f * std::max(0.0f, follow - plan.landTop * 10);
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
            if (std::fabs(s.position.x - _previousHero->x) < SurfaceHalfWidth(s) + _feel.heroHalfWidth + 0.1f
                && above > -0.35f && above < 0.6f)
                _spent.insert(s.id);
        }
    }
    TrackClimb();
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
    if (_trace)
        Engine::Log::Info("[Autoplay] f{} hero ({:.2f},{:.2f}) vy {:.2f} standing {} target {:.2f} outcome {} score "
                          "{:.1f} lands {:.2f} at {:.2f}s",
            _frame, _hero.position.x, _hero.position.y, _hero.vy, _hero.standing, best.target,
            static_cast<int>(best.outcome), best.score, best.landTop, best.landTime);
    if (_trace) {
        for (const Seen& s : _seen)
            if (s.kind == Kind::Enemy && std::fabs(s.position.y - _hero.position.y) < 2.5f)
                Engine::Log::Info("[Autoplay] f{} hero ({:.2f},{:.2f}) vy {:.2f} enemy {} ({:.2f},{:.2f}) v "
                                  "({:.2f},{:.2f}) spent {} plan {:.2f} {} hop {}",
                    _frame, _hero.position.x, _hero.position.y, _hero.vy, s.id & 0xffff, s.position.x, s.position.y,
                    s.velocity.x, s.velocity.y, _spent.contains(s.id), best.target, static_cast<int>(best.outcome),
                    HopperNote(s.id));
    }
    _plannedSurface = best.outcome == Outcome::Lands ? best.landsOn : 0;
    float d = best.target - _hero.position.x;
    Hold(std::fabs(d) > DEAD_ZONE ? (d > 0 ? 1 : -1) : 0);
}

void AutoplayBot::TrackClimb()
{
    // A climb that has stopped (no new best height for a while) is going round in circles: the
    // surfaces it keeps landing on are then worth less than any other way, and a booster more.
    if (!_bestHeight || _hero.position.y > *_bestHeight + CLIMB_STEP) {
        _bestHeight = _hero.position.y;
        _bestAt = _clock;
        _stale.clear();
        return;
    }
    if (_clock - _bestAt < STALL_SECONDS) return;
    if (_trace && _stale.empty()) Engine::Log::Info("[Autoplay] f{} the climb has stalled; trying another way", _frame);
    if (_hero.standing)
        for (const Seen& s : _seen)
            if (IsSurface(s.kind) && std::fabs(SurfaceTop(s) - _hero.position.y) < 0.3f
                && std::fabs(s.position.x - _hero.position.x) < SurfaceHalfWidth(s) + _feel.heroHalfWidth)
                _stale.insert(s.id);
}

bool AutoplayBot::Stalled() const { return _bestHeight && _clock - _bestAt >= STALL_SECONDS; }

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
