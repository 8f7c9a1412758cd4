// The bot's planner: the steering targets tried and the one kept.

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
#include <limits>
#include <string_view>

using namespace AutoplayBotTuning;

void AutoplayBot::SortScene()
{
    // What each simulated frame looks at, sorted once: ledges and everything landed on (bar
    // what no longer holds), enemies still alive, pickups.
    _scene = {};
    for (const Seen& s : _seen) {
        const bool gone = _spent.contains(s.id);
        if (IsLedge(s.kind) && !gone) _scene.ledges.push_back(Band(s));
        if (IsSurface(s.kind) && !gone) _scene.landings.push_back(Band(s));
        if (s.kind == Kind::Enemy && !gone) _scene.enemies.push_back(Band(s));
        if ((s.kind == Kind::Star || s.kind == Kind::Booster) && _scene.pickups.size() < 64)
            _scene.pickups.push_back(&s);
    }
    GatherNear(std::numeric_limits<float>::infinity(), _everything);
    _departure.known = false;
    _lookaheads.assign(_seen.size(), std::numeric_limits<float>::quiet_NaN());
}

AutoplayBot::Plan AutoplayBot::ChoosePlan()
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

AutoplayBot::Plan AutoplayBot::BestPlan()
{
    _takeOffs.clear();  // the room kept around enemies may have changed
    std::vector<float>& targets = _targets;
    targets.assign(1, _hero.position.x);
    for (float x = -_feel.reach; x <= _feel.reach + 0.01f; x += 0.4f) targets.push_back(x);
    for (const Seen& s : _seen) {
        if (!IsSurface(s.kind) && s.kind != Kind::Star && s.kind != Kind::Booster) continue;
        if (s.kind == Kind::Ground) continue;
        for (float dx : {-0.6f, 0.0f, 0.6f})
            targets.push_back(std::clamp(s.position.x + dx, -_feel.reach, _feel.reach));
    }
    // Targets repeat (the walls clamp them, things seen share places): a target already flown
    // is not flown again.
    auto same = [](float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); };
    std::vector<Plan>& plans = _plans;
    plans.clear();
    for (float target : targets) {
        auto flown = std::find_if(plans.begin(), plans.end(), [&](const Plan& p) { return same(p.target, target); });
        plans.push_back(flown != plans.end() ? Plan(*flown) : Evaluate(target));
    }
    std::sort(plans.begin(), plans.end(), [](const Plan& a, const Plan& b) { return a.score > b.score; });
    // The few best landings are judged by the jump that follows them too: a ledge an enemy is
    // about to sweep, or one with no way on, is worth little however high it is. Landings often
    // share their place and time (targets the hero cannot reach before it lands fly alike): the
    // jump after each is judged once.
    _followUps.clear();
    int judged = 0;
    for (Plan& plan : plans) {
        if (plan.outcome != Outcome::Lands || judged >= SECOND_LOOKS) continue;
        ++judged;
        Start next{plan.landX, plan.landTop, 0, plan.landTime, true,
            plan.landKind == Kind::Broken || plan.landKind == Kind::Enemy ? plan.landsOn : 0, plan.deathLine};
        auto judgedBefore = std::find_if(_followUps.begin(), _followUps.end(),
            [&](const FollowUp& f) { return f.landsOn == plan.landsOn && SameStart(f.start, next); });
        if (judgedBefore == _followUps.end()) {
            std::vector<float>& nextTargets = _nextTargets;
            nextTargets.assign(1, plan.landX);
            for (const Seen& s : _seen) {
                if (!IsSurface(s.kind) || s.kind == Kind::Ground || s.id == plan.landsOn) continue;
                float rise = SurfaceTop(s) - plan.landTop;
                if (rise < 0.3f || rise > 2 * _feel.jumpHeight * _feel.trampolineFactor) continue;
                nextTargets.push_back(s.position.x);
            }
            // And steering anywhere across the playfield: the way on may be to pass a walker by.
            for (float x = -_feel.reach; x <= _feel.reach + 0.01f; x += SECOND_LOOK_STEP) nextTargets.push_back(x);
            FollowUp follow{next, plan.landsOn, -1e30f, Outcome::Dies};
            for (std::size_t i = 0; i < nextTargets.size(); ++i) {
                const float target = nextTargets[i];
                // A target tried already would fly the same way and score no better.
                if (std::any_of(nextTargets.begin(), nextTargets.begin() + static_cast<std::ptrdiff_t>(i),
                        [&](float earlier) { return same(earlier, target); }))
                    continue;
                Plan second = Evaluate(next, target);
                if (second.score > follow.score) {
                    follow.score = second.score;
                    follow.outcome = second.outcome;
                }
            }
            _followUps.push_back(follow);
            judgedBefore = _followUps.end() - 1;
        }
        const float follow = judgedBefore->score;
        const Outcome followOutcome = judgedBefore->outcome;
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
