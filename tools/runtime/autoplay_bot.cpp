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
    _hook = _runtime.GetWorld().AddHook(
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
    if (Engine::World::HasCurrent()) _runtime.GetWorld().RemoveHook(_hook);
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
    const bool logoUp = watchLaunch && _runtime.GetWorld().FindObjectOfType<LoadingLogo>() != nullptr;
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
                Tap({_runtime.ScreenWidth() * 0.5f, _runtime.ScreenHeight() * 0.4f});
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
