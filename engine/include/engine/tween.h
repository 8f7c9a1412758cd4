#pragma once
// A tween: a value driven from where it is to where it should be over time, with an easing
// curve, loops, a delay and callbacks. Tweens are made by the factory `Tweens` (tweens.h)
// and advanced once per frame in the frame's tween phase.
//
// `Tween` is a handle. The library keeps every running tween alive by itself, so dropping the
// handle does not stop it; an empty handle (default constructed, or a tween that has ended)
// accepts every call and does nothing. Keep handles to stop or query a tween later.
//
// A tween with a target (the shortcuts of `Tweens` set the object they move) dies silently when
// the target is destroyed: no more setters, no callbacks. Give tweens built on your own
// accessors a target with SetTarget so they cannot outlive what they change.
//
// When a tween completes it is killed (OnComplete, then OnKill) and IsActive() turns false.

#include "engine/ease.h"
#include "engine/routine.h"

#include <functional>
#include <memory>

namespace Engine {

class Object;
class AnimationCurve;
class Sequence;
class Tweens;
namespace Detail {
class TweenCore;
}

enum class LoopType {
    Restart,      // every loop starts again from the start value
    Yoyo,         // loops go forth and back
    Incremental,  // every loop starts where the last one ended (values keep growing)
};

enum class UpdateType {
    Normal,    // game time: stands still at time scale 0
    Unscaled,  // frame time regardless of the time scale (interface animations)
};

class Tween {
public:
    Tween() = default;

    // Stops the tween. Without `complete` the value stays where it is now; with it, the tween
    // jumps to its end first and calls OnComplete. OnKill is called either way.
    void Kill(bool complete = false);
    // Jumps to the end (the end of the current loop for endless loops), calls OnComplete and
    // ends the tween.
    void Complete();
    void Pause();
    void Play();

    // Alive: not yet completed or killed.
    bool IsActive() const;
    // Active, not paused and not completed.
    bool IsPlaying() const;
    bool IsComplete() const;
    // Seconds played after the delay, loops included.
    float Elapsed() const;
    // Seconds of one loop.
    float Duration() const;
    int Loops() const;
    int CompletedLoops() const;
    float Delay() const;

    // Settings: call right after creation, before the tween's first update.
    Tween& SetEase(Ease ease);
    // Eases with an authored curve evaluated at the tween's progress (0..1).
    Tween& SetEase(const AnimationCurve& curve);
    // `loops` = -1 loops without end.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetDelay(float seconds);
    Tween& SetUpdate(UpdateType type);
    // The end value is an offset from the start value (taken when the tween starts).
    Tween& SetRelative(bool relative = true);
    // The object whose destruction ends this tween silently; also what Tweens::Kill(target)
    // matches. Nullptr clears it.
    Tween& SetTarget(const Object* target);

    // Callbacks run on the main thread during the tween phase. They may kill this or other
    // tweens and create new ones (which start on the next update).
    Tween& OnStart(std::function<void()> callback);
    Tween& OnUpdate(std::function<void()> callback);
    Tween& OnStepComplete(std::function<void()> callback);  // at the end of every loop
    Tween& OnComplete(std::function<void()> callback);
    Tween& OnKill(std::function<void()> callback);

    // A wait for routines: `co_await tween.WaitForCompletion();` resumes once the tween has
    // completed or was killed.
    class WaitForCompletionInstruction;
    WaitForCompletionInstruction WaitForCompletion() const;

    explicit operator bool() const { return static_cast<bool>(_core); }
    bool operator==(const Tween& other) const { return _core == other._core; }

protected:
    friend class Sequence;
    friend class Tweens;
    // A routine waits for this tween: a paced run has a frame when it ends (Tweens::Update).
    void MarkAwaited() const;
    explicit Tween(std::shared_ptr<Detail::TweenCore> core)
        : _core(std::move(core))
    {
    }
    std::shared_ptr<Detail::TweenCore> _core;
};

class Tween::WaitForCompletionInstruction final : public WaitInstruction {
public:
    explicit WaitForCompletionInstruction(Tween tween)
        : _tween(std::move(tween))
    {
    }
    bool KeepWaiting() override { return _tween.IsActive() && !_tween.IsComplete(); }

private:
    Tween _tween;
};

inline Tween::WaitForCompletionInstruction Tween::WaitForCompletion() const
{
    MarkAwaited();
    return WaitForCompletionInstruction(*this);
}

}  // namespace Engine
