/*
 * Moves a tween through its delay, loops and easing and turns the result into setter calls. A
 * top-level tween enters through Advance with a time step, a sequence's child through GotoSpan
 * with a place on the timeline; both meet in GotoElapsed, whose Walk renders loop by loop and
 * fires callbacks. Value, punch and jump tweens read their start in Startup and compute from it in
 * Render, while a sequence's Render moves its children. Callbacks may kill or complete the tween
 * under way, so Walk checks Interrupted() before it goes on.
 */
#include "tween_core.h"

#include "engine/log.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace Engine::Detail {
namespace {

// A frame that spans more loops than this (a tiny loop and a long frame) skips the loops in
// between instead of replaying each one.
constexpr int MAX_LOOPS_PER_STEP = 1000;

// Signed turn between two angles, above -180 and up to 180. From 350 to 10, fmod gives -340, which
// becomes 20; a half turn either way comes out as 180.
float DeltaAngle(float from, float to)
{
    float d = std::fmod(to - from, 360.0f);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

}  // namespace

// --- TweenCore -------------------------------------------------------------------------------

double TweenCore::FullDuration() const
{
    if (loops < 0) return std::numeric_limits<double>::infinity();
    return static_cast<double>(duration) * std::max(loops, 1);
}

int TweenCore::CompletedLoops() const
{
    // After completion `_loop` still holds the index of the last loop, one less than the number
    // finished.
    if (complete) return std::max(loops, 1);
    return _loop;
}

float TweenCore::EaseOf(float progress) const
{
    if (easeCurve) return easeCurve->Evaluate(progress);
    // An unset ease is looked up at each evaluation, so a new default also reaches tweens already
    // running.
    return Easing::Evaluate(ease == Ease::Unset ? DefaultEase() : ease, progress);
}

bool TweenCore::TargetsAlive() const { return !target.Id() || target.IsAlive(); }

void TweenCore::Advance(double dt)
{
    if (!active || !playing || complete || owner) return;
    if (!TargetsAlive()) {
        KillSilently();
        return;
    }
    if (_elapsedDelay < delay) {
        _elapsedDelay += dt;
        if (_elapsedDelay < delay) return;
        // Time left over from the delay goes into the tween. With a delay of 0.5, 0.4 already
        // waited and a step of 0.25, the tween itself moves by 0.15.
        dt = _elapsedDelay - delay;
        _elapsedDelay = delay;
    }
    GotoElapsed(_elapsed + dt, true);
    // Completion ends a top-level tween. Children of a sequence stay active after completing, so
    // that the timeline can rewind them.
    if (active && complete) Kill(false);
}

void TweenCore::GotoSpan(double t, bool fire)
{
    if (!active) return;
    if (started && t == _spanPos) return;
    _spanPos = t;
    if (t < delay) {
        _elapsedDelay = t;
        // Moving back into the delay shows the start values again; a tween that has not started
        // yet is left untouched.
        if (started) GotoElapsed(0, fire);
        return;
    }
    _elapsedDelay = delay;
    GotoElapsed(t - delay, fire);
}

void TweenCore::GotoElapsed(double e, bool fire)
{
    if (!active) return;
    // Marks the walk, so that Complete() called from a callback is put off instead of starting a
    // second walk inside this one.
    _inGoto = true;
    Walk(std::clamp(e, 0.0, FullDuration()), fire);
    _inGoto = false;
    if (_completeRequested && active) {
        // Complete() was asked for from a callback of this tween: finish now, outside the walk.
        _completeRequested = false;
        Complete();
    }
}

void TweenCore::Walk(double e, bool fire)
{
    if (!started) {
        started = true;
        Startup();
        // Without a length, time cannot be split into loops and the end would never come. One
        // finite loop lets the tween complete.
        if (loops < 0 && duration <= 0) {
            Log::Warning("[Tweens] An endless loop of zero length plays once");
            loops = 1;
        }
        if (Interrupted()) return;
        if (fire && onStart) {
            onStart();
            if (Interrupted()) return;
        }
    }
    const bool finite = loops >= 0;
    const double full = FullDuration();
    const double d = duration;
    int newLoop = 0;
    double newPos = 0;
    // The very end belongs to the last loop. With a duration of 1 and 3 loops, e = 3 gives loop 2
    // at position 1, not loop 3 at position 0.
    if (finite && e >= full) {
        newLoop = std::max(loops, 1) - 1;
        newPos = d;
    } else if (d > 0) {
        double n = std::floor(e / d);
        // Capped before the cast, because a double beyond the int range has no defined conversion.
        // The margin also leaves room for `_loop + 1` in Complete().
        newLoop = n > std::numeric_limits<int>::max() - 2 ? std::numeric_limits<int>::max() - 2 : static_cast<int>(n);
        newPos = e - newLoop * d;
    }
    // Resumes at the end of the loop before the new one, so one crossing still happens below:
    // going from loop 0 to 5000 continues at loop 4999 and fires onStepComplete once.
    if (newLoop - _loop > MAX_LOOPS_PER_STEP) {
        _loop = newLoop - 1;
        _pos = d;
    }
    // Finishes each loop passed on the way. With a duration of 1, going from 0.8 to 2.3 renders
    // loop 0 from 0.8 to 1 and loop 1 from 0 to 1; the render after the loops takes loop 2 to 0.3.
    while (_loop < newLoop) {
        Render(_loop, _pos, d, fire, _loopFresh);
        _loopFresh = false;
        if (Interrupted()) return;
        ++_loop;
        _pos = 0;
        _loopFresh = true;
        if (fire && onStepComplete) {
            onStepComplete();
            if (Interrupted()) return;
        }
        BeginLoop(_loop);
        if (Interrupted()) return;
    }
    // Going back, as when a sequence rewinds its children, each loop is taken to its start before
    // the previous one is entered at its end. No step callbacks fire on this way.
    while (_loop > newLoop) {
        Render(_loop, _pos, 0, fire, false);
        if (Interrupted()) return;
        --_loop;
        _pos = d;
        _loopFresh = false;
    }
    Render(_loop, _pos, newPos, fire, _loopFresh);
    if (Interrupted()) return;
    // Callbacks placed at the loop's start fire once per arrival there: arriving again (by
    // going back to 0) arms them anew.
    if (fire) _loopFresh = false;
    if (newPos == 0 && _pos > 0) _loopFresh = true;
    _pos = newPos;
    _elapsed = e;
    if (fire && onUpdate) {
        onUpdate();
        if (Interrupted()) return;
    }
    if (finite && e >= full) {
        // Keeps a second visit to the end from firing again. Moving away from the end clears the
        // flag, which arms completion for the next pass.
        if (!complete) {
            complete = true;
            if (fire && onStepComplete) {
                onStepComplete();
                if (Interrupted()) return;
            }
            if (fire && onComplete) onComplete();
        }
    } else {
        complete = false;
    }
}

void TweenCore::Complete()
{
    if (!active) return;
    if (owner) {
        Log::Warning("[Tweens] A tween inside a sequence completes only with its sequence");
        return;
    }
    if (!TargetsAlive()) {
        KillSilently();
        return;
    }
    if (_completing) return;  // asked again by a callback of the completing walk
    if (_inGoto) {
        _completeRequested = true;
        return;
    }
    if (loops < 0) loops = _loop + 1;  // endless: finish the loop under way
    _elapsedDelay = delay;
    _completing = true;
    // A tween completed during its delay still starts in this walk, so its start values are read
    // and onStart fires.
    if (!complete) GotoElapsed(FullDuration(), true);
    _completing = false;
    // A callback in the walk may already have killed the tween.
    if (active) Kill(false);
}

// Without `completeFirst` the value stays where it is. From one of the tween's own callbacks, the
// completing form waits for the walk to finish, while the plain form ends the tween at once and
// the walk stops at its next check.
void TweenCore::Kill(bool completeFirst)
{
    if (!active) return;
    if (owner) {
        Log::Warning("[Tweens] A tween inside a sequence is killed only with its sequence");
        return;
    }
    if (completeFirst) {
        Complete();  // kills once complete
        return;
    }
    Deactivate();
    // Called after the state has ended, so a Kill() from inside the callback finds nothing active
    // and returns.
    if (onKill) onKill();
}

void TweenCore::KillSilently()
{
    if (!active) return;
    Deactivate();
}

// Does not look at `owner`, which is how a sequence can end children that refuse Kill().
void TweenCore::Deactivate()
{
    if (!active) return;
    active = false;
    playing = false;
    Deactivated();
}

// --- value tweens ----------------------------------------------------------------------------

template <class T> void ValueTween<T>::Startup()
{
    _start = getter ? getter() : T{};
    T end = relative ? Plus(_start, endValue) : endValue;
    if constexpr (std::is_same_v<T, float>) {
        // From 350 to 10 the end becomes 370, so the value climbs by 20 instead of falling by 340.
        // Values passed to the setter can therefore lie outside 0 to 360.
        if (shortestAngle) end = _start + DeltaAngle(_start, end);
    }
    _change = Minus(end, _start);
}

template <class T> void ValueTween<T>::Render(int loop, double, double toPos, bool, bool)
{
    // A tween of zero length goes straight to its end.
    float p = duration > 0 ? static_cast<float>(toPos / duration) : 1.0f;
    // Odd yoyo loops mirror the progress before easing, so the way back retraces the way out: a
    // quarter into loop 1 gives p = 0.75.
    if (loopType == LoopType::Yoyo && (loop % 2) == 1) p = 1 - p;
    T base = _start;
    // With a start of 10 and a change of 5, loop 2 begins at 20 and ends at 25.
    if (loopType == LoopType::Incremental) base = Plus(base, Times(_change, static_cast<float>(loop)));
    if (setter) setter(Plus(base, Times(_change, EaseOf(p))));
}

// ValueTween's members are defined in this source file, so other sources can link only against the
// types instantiated here.
template class ValueTween<float>;
template class ValueTween<Vector2>;
template class ValueTween<Color>;

// --- punch -----------------------------------------------------------------------------------

void PunchTween::Startup()
{
    _start = getter ? getter() : Vector2{};
    // Swings out and back with a strength that falls linearly to nothing at the last point.
    int n = std::max(2, static_cast<int>(std::lround(vibrato * duration)));
    float elastic = Mathf::Clamp01(elasticity);
    _waypoints.clear();
    for (int i = 0; i < n; ++i) {
        // Having at least two points keeps the divisor above zero. With n = 5 and elasticity 1 the
        // offsets are 1, -0.75, 0.5, -0.25 and 0 times the punch; elasticity 0 removes the swing
        // to the other side.
        float strength = static_cast<float>(n - 1 - i) / static_cast<float>(n - 1);
        float side = i % 2 == 0 ? 1.0f : -elastic;
        _waypoints.push_back(punch * (strength * side));
    }
}

void PunchTween::Render(int loop, double, double toPos, bool, bool)
{
    float p = duration > 0 ? static_cast<float>(toPos / duration) : 1.0f;
    if (loopType == LoopType::Yoyo && (loop % 2) == 1) p = 1 - p;
    // Clamped because a negative value could not become an index. With 5 points and an eased
    // progress of 0.5, x is 2.5: halfway from point 1 to point 2. At 1, k stops at 4 and the
    // offset is the last point, which is zero.
    float x = Mathf::Clamp01(EaseOf(p)) * static_cast<float>(_waypoints.size());
    auto k = std::min(static_cast<std::size_t>(x), _waypoints.size() - 1);
    Vector2 from = k == 0 ? Vector2{} : _waypoints[k - 1];
    Vector2 offset = Vector2::Lerp(from, _waypoints[k], std::min(x - static_cast<float>(k), 1.0f));
    if (setter) setter(_start + offset);
}

// --- jump ------------------------------------------------------------------------------------

void JumpTween::Startup()
{
    _start = getter ? getter() : Vector2{};
    Vector2 end = relative ? _start + endValue : endValue;
    _change = end - _start;
    jumps = std::max(jumps, 1);
}

void JumpTween::Render(int loop, double, double toPos, bool, bool)
{
    float p = duration > 0 ? static_cast<float>(toPos / duration) : 1.0f;
    if (loopType == LoopType::Yoyo && (loop % 2) == 1) p = 1 - p;
    float k = EaseOf(p);
    // Each hop is a parabola over its share of the (eased) progress.
    float hops = Mathf::Clamp01(k) * static_cast<float>(jumps);
    float u = hops - std::floor(hops);
    if (hops >= static_cast<float>(jumps)) u = 0;
    Vector2 base = _start;
    if (loopType == LoopType::Incremental) base += _change * static_cast<float>(loop);
    // `k` is not clamped here, so an ease that overshoots carries the move past its end, while the
    // arcs keep to the clamped progress.
    Vector2 at = base + _change * k;
    // 4u(1 - u) is 0 at both ends of a hop and 1 in its middle, so jumpPower is the height of the
    // peak. With 2 jumps and k = 0.25, hops is 0.5 and the first hop is at its peak.
    at.y += jumpPower * 4 * u * (1 - u);
    if (setter) setter(at);
}

// --- sequence --------------------------------------------------------------------------------

bool SequenceCore::TargetsAlive() const
{
    // One active element with a dead target is enough to make Advance() end the whole sequence
    // silently. Nested sequences ask their own elements in turn.
    if (!TweenCore::TargetsAlive()) return false;
    for (const Element& e : elements)
        if (e.tween && e.tween->active && !e.tween->TargetsAlive()) return false;
    return true;
}

// Looks into nested sequences as well, to any depth.
bool SequenceCore::Contains(const TweenCore* core) const
{
    for (const Element& e : elements) {
        if (!e.tween) continue;
        if (e.tween.get() == core) return true;
        if (e.tween->IsSequence() && static_cast<const SequenceCore&>(*e.tween).Contains(core)) return true;
    }
    return false;
}

// Turns a position in a loop into a place on the timeline, mirrored on odd yoyo loops and then
// eased. With a duration of 4 and a linear ease, position 1 of loop 1 in a yoyo is place 3.
double SequenceCore::Playhead(int loop, double pos) const
{
    double d = duration;
    if (d <= 0) return 0;
    double head = loopType == LoopType::Yoyo && (loop % 2) == 1 ? d - pos : pos;
    return d * EaseOf(static_cast<float>(head / d));
}

void SequenceCore::Render(int loop, double fromPos, double toPos, bool fire, bool loopStart)
{
    bool backward = loopType == LoopType::Yoyo && (loop % 2) == 1;
    // A backward loop begins at the far end, where the inclusive start would fire a callback
    // placed there a second time.
    RenderElements(Playhead(loop, fromPos), Playhead(loop, toPos), fire, loopStart && !backward);
}

void SequenceCore::BeginLoop(int)
{
    // Restart (and Incremental, which means nothing for a timeline): rewind every element so
    // the next loop replays from the start values.
    if (loopType != LoopType::Yoyo) RenderElements(duration, 0, false, false);
}

// Moves the elements from one place on the timeline to another. Callbacks fire only on the way
// forward, and the walk stops as soon as one of them kills or completes this sequence.
void SequenceCore::RenderElements(double from, double to, bool fire, bool inclusiveStart)
{
    if (to >= from) {
        for (std::size_t i = 0; i < elements.size(); ++i) {
            Element& e = elements[i];
            if (e.callback) {
                // The range leaves out `from` and includes `to`, so a callback at 0.5 fires in a
                // step from 0 to 0.5 but not in the next one from 0.5 to 1. Time 0 has no step
                // before it and needs `inclusiveStart`.
                bool crossed = (e.start > from && e.start <= to) || (inclusiveStart && e.start == from);
                if (fire && crossed) {
                    e.callback();
                    if (Interrupted()) return;
                }
                continue;
            }
            TweenCore& child = *e.tween;
            // A child that is not due yet must not start, or it would read its start value before
            // earlier elements have finished changing it.
            if (to < e.start && !child.started) continue;
            child.GotoSpan(std::clamp(to - e.start, 0.0, child.Span()), fire);
            if (Interrupted()) return;
        }
    } else {
        // Reverse order undoes later elements first. Where two drive the same property, the
        // earlier one writes last and its start value remains.
        for (std::size_t i = elements.size(); i-- > 0;) {
            Element& e = elements[i];
            if (!e.tween || !e.tween->started) continue;
            e.tween->GotoSpan(std::clamp(to - e.start, 0.0, e.tween->Span()), fire);
            if (Interrupted()) return;
        }
    }
}

void SequenceCore::Deactivated()
{
    // The elements end without their onKill callbacks.
    for (Element& e : elements)
        if (e.tween) e.tween->Deactivate();
}

}  // namespace Engine::Detail
