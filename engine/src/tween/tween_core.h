#pragma once
// The state behind a Tween handle, shared by the handle, the runner and an owning sequence.
// Private to the tween module.

#include "engine/animation_curve.h"
#include "engine/ease.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/tween.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace Engine::Detail {

class TweenCore {
public:
    virtual ~TweenCore() = default;

    // Settings.
    float duration = 0;  // one loop
    int loops = 1;       // < 0: endless
    LoopType loopType = LoopType::Restart;
    float delay = 0;
    Ease ease = Ease::Unset;
    std::shared_ptr<const AnimationCurve> easeCurve;
    UpdateType updateType = UpdateType::Normal;
    bool relative = false;
    WeakRef<Object> target;
    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

    // State.
    bool active = true;   // false once killed (completion kills too)
    bool playing = true;  // false while paused
    bool complete = false;
    bool started = false;        // start values taken
    bool awaited = false;        // a routine waits for its completion
    TweenCore* owner = nullptr;  // the sequence this tween belongs to

    virtual bool IsSequence() const { return false; }
    double FullDuration() const;
    // Delay plus every loop: the room the tween takes on a sequence's timeline.
    double Span() const { return delay + FullDuration(); }
    double Elapsed() const { return _elapsed; }
    // Seconds of its own clock until a top-level tween completes (infinite for endless loops).
    double Remaining() const { return std::max(0.0, delay - _elapsedDelay) + (FullDuration() - _elapsed); }
    int CompletedLoops() const;
    float EaseOf(float progress) const;
    bool Rendering() const { return _inGoto; }

    // Top level: advances by `dt` seconds (delay first).
    void Advance(double dt);
    // Inside a sequence: moves to `t` seconds from the tween's start on the timeline (delay
    // included). Does nothing when the place has not changed.
    void GotoSpan(double t, bool fire);
    void Kill(bool complete);
    void Complete();
    // Ends without setters or callbacks (the target is gone).
    void KillSilently();
    // Marks this tween (and a sequence's elements) ended, without callbacks.
    void Deactivate();
    virtual bool TargetsAlive() const;

protected:
    // Reads start values; called once, when the tween first plays.
    virtual void Startup() { }
    // Shows the state at `toPos` seconds into loop `loop`, coming from `fromPos`. `loopStart`
    // is true when the loop has just begun (for callbacks placed at time 0).
    virtual void Render(int loop, double fromPos, double toPos, bool fire, bool loopStart) = 0;
    // Called when loop `loop` begins after another ended.
    virtual void BeginLoop(int /*loop*/) { }
    virtual void Deactivated() { }
    bool Interrupted() const { return !active || _completeRequested; }

private:
    void GotoElapsed(double e, bool fire);
    void Walk(double e, bool fire);

    double _elapsedDelay = 0;
    double _elapsed = 0;
    double _spanPos = -1;
    int _loop = 0;
    double _pos = 0;
    bool _loopFresh = true;
    bool _inGoto = false;
    bool _completeRequested = false;
    bool _completing = false;
};

// Arithmetic for the value types a tween can drive.
inline float Plus(float a, float b) { return a + b; }
inline float Minus(float a, float b) { return a - b; }
inline float Times(float a, float k) { return a * k; }
inline Vector2 Plus(Vector2 a, Vector2 b) { return a + b; }
inline Vector2 Minus(Vector2 a, Vector2 b) { return a - b; }
inline Vector2 Times(Vector2 a, float k) { return a * k; }
inline Color Plus(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
inline Color Minus(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
inline Color Times(Color a, float k) { return {a.r * k, a.g * k, a.b * k, a.a * k}; }

// A value from the getter's reading to an end value.
template <class T> class ValueTween final : public TweenCore {
public:
    std::function<T()> getter;
    std::function<void(T)> setter;
    T endValue{};
    bool shortestAngle = false;  // float angles in degrees: go the short way

protected:
    void Startup() override;
    void Render(int loop, double fromPos, double toPos, bool fire, bool loopStart) override;

private:
    T _start{};
    T _change{};
};

// A shake around the getter's reading that returns to it.
class PunchTween final : public TweenCore {
public:
    std::function<Vector2()> getter;
    std::function<void(Vector2)> setter;
    Vector2 punch;
    int vibrato = 10;
    float elasticity = 1;

protected:
    void Startup() override;
    void Render(int loop, double fromPos, double toPos, bool fire, bool loopStart) override;

private:
    Vector2 _start;
    std::vector<Vector2> _waypoints;
};

// A move in hops: straight in x, arcs in y.
class JumpTween final : public TweenCore {
public:
    std::function<Vector2()> getter;
    std::function<void(Vector2)> setter;
    Vector2 endValue;
    float jumpPower = 1;
    int jumps = 1;

protected:
    void Startup() override;
    void Render(int loop, double fromPos, double toPos, bool fire, bool loopStart) override;

private:
    Vector2 _start;
    Vector2 _change;
};

class SequenceCore final : public TweenCore {
public:
    struct Element {
        double start = 0;
        std::shared_ptr<TweenCore> tween;  // or
        std::function<void()> callback;
    };
    std::vector<Element> elements;
    double lastInsert = 0;

    bool IsSequence() const override { return true; }
    bool TargetsAlive() const override;
    bool Contains(const TweenCore* core) const;

protected:
    void Render(int loop, double fromPos, double toPos, bool fire, bool loopStart) override;
    void BeginLoop(int loop) override;
    void Deactivated() override;

private:
    double Playhead(int loop, double pos) const;
    void RenderElements(double from, double to, bool fire, bool inclusiveStart);
};

// The runner: adds a tween to the running set (or to the next update's set during an update).
void Register(const std::shared_ptr<TweenCore>& core);
Ease DefaultEase();

}  // namespace Engine::Detail
