// The bot's hands: taps on the screen and the arrow keys it holds.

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

// Turns the bot's decisions into injected touches and key presses. TapConsent reports true for as
// long as the privacy dialog exists, even on frames without a tap, and moves the phase on once it
// is gone. Steer marks used-up surfaces, gets a plan and passes Hold the side its target lies on.
// The finger's release frame and the held direction are kept between calls, so they must match
// what was last injected.
bool AutoplayBot::TapConsent()
{
    auto* dialog = _runtime.GetWorld().FindObjectOfType<UI::PrivacyDialog>();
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
    if (!accept || !accept->GetGameObject().ActiveInHierarchy()) return true;
    // The first tap comes at phase frame 24, the retries at multiples of 60: frames 60 and 120,
    // not 84.
    if (_phaseFrame == CONSENT_WAIT_FRAMES
        || (_phaseFrame > CONSENT_WAIT_FRAMES && _phaseFrame % CONSENT_RETRY_FRAMES == 0)) {
        if (auto* rect = accept->GetGameObject().GetComponent<Engine::RectTransform>())
            Tap(rect->ScreenRect().Center());
    }
    return true;
}

void AutoplayBot::Tap(Engine::Vector2 screenPoint)
{
    // A negative value means no finger is down. A tap asked for during another is dropped, not
    // queued or counted.
    if (_releaseFingerAt >= 0) return;
    Engine::Touch::Current().InjectFingerDown(FINGER, screenPoint);
    _fingerPosition = screenPoint;
    _releaseFingerAt = _frame + TAP_FRAMES;
    ++_taps;
}

void AutoplayBot::Steer()
{
    // A take-off from a surface that does not hold twice spends it: the one under the hero's
    // feet in the frame before it rose.
    if (_hero.vy > 4 && _previousVy <= 1 && _previousHero) {
        // This has to come before ChoosePlan: SortScene leaves spent ids out, so the new plan
        // cannot count on this surface again.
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
    // With REPLAN_FRAMES at 1, a plan from an earlier frame is already due; only a larger value
    // lets one carry over.
    if (turning || !_plan || _frame - _planFrame >= REPLAN_FRAMES) {
        _plan = ChoosePlan();
        _planFrame = _frame;
    }
    const Plan best = *_plan;
    // Saved only after the take-off test above, which compares this frame with the one before.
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
    // With the target at 1.0, a hero at 0.8 holds right, while one at 0.9 is within 0.17 and lets
    // go, rather than swapping keys around the target.
    Hold(std::fabs(d) > DEAD_ZONE ? (d > 0 ? 1 : -1) : 0);
}

void AutoplayBot::Hold(int direction)
{
    if (direction == _held) return;
    Engine::Input& input = Engine::Input::Current();
    // The old key goes up before the new one goes down, so a reversal never has both held.
    if (_held < 0) input.InjectKey(Engine::Key::Left, false);
    if (_held > 0) input.InjectKey(Engine::Key::Right, false);
    if (direction < 0) input.InjectKey(Engine::Key::Left, true);
    if (direction > 0) input.InjectKey(Engine::Key::Right, true);
    _held = direction;
}
