/*
 * Passes calls on a tween handle to the shared state behind it. A handle without state ignores
 * them, and its queries return false or zero. Setters return the handle so that calls can be
 * chained, and most just store a value that the core reads when it next needs it.
 */
#include "engine/tween.h"

#include "engine/animation_curve.h"
#include "engine/log.h"
#include "tween_core.h"

#include <limits>

namespace Engine {

void Tween::MarkAwaited() const
{
    if (_core) _core->awaited = true;
}

void Tween::Kill(bool complete)
{
    if (_core) _core->Kill(complete);
}

void Tween::Complete()
{
    if (_core) _core->Complete();
}

void Tween::Pause()
{
    if (_core && _core->active) _core->playing = false;
}

void Tween::Play()
{
    if (_core && _core->active) _core->playing = true;
}

bool Tween::IsActive() const { return _core && _core->active; }
// A tween still waiting out its delay counts as playing; a paused or completed one does not.
bool Tween::IsPlaying() const { return _core && _core->active && _core->playing && !_core->complete; }
bool Tween::IsComplete() const { return _core && _core->complete; }
float Tween::Elapsed() const { return _core ? static_cast<float>(_core->Elapsed()) : 0.0f; }
float Tween::Duration() const { return _core ? _core->duration : 0.0f; }
int Tween::Loops() const { return _core ? _core->loops : 0; }
int Tween::CompletedLoops() const { return _core ? _core->CompletedLoops() : 0; }
float Tween::Delay() const { return _core ? _core->delay : 0.0f; }

Tween& Tween::SetEase(Ease ease)
{
    if (_core) {
        _core->ease = ease;
        // EaseOf() prefers a curve to a named ease, so a curve left in place would make this call
        // have no effect.
        _core->easeCurve.reset();
    }
    return *this;
}

Tween& Tween::SetEase(const AnimationCurve& curve)
{
    // Keeps its own copy, so the caller's curve may change or go away afterwards.
    if (_core) _core->easeCurve = std::make_shared<const AnimationCurve>(curve);
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type)
{
    if (!_core) return *this;
    if (loops == 0) loops = 1;
    // An endless tween has an infinite span, which would leave it no end on a timeline. The check
    // sees only a tween that already belongs to a sequence.
    if (loops < 0 && _core->owner) {
        Log::Warning("[Tweens] Endless loops inside a sequence play once");
        loops = 1;
    }
    _core->loops = loops < 0 ? -1 : loops;
    _core->loopType = type;
    return *this;
}

Tween& Tween::SetDelay(float seconds)
{
    if (_core) _core->delay = seconds > 0 ? seconds : 0.0f;
    return *this;
}

Tween& Tween::SetUpdate(UpdateType type)
{
    if (_core) _core->updateType = type;
    return *this;
}

Tween& Tween::SetRelative(bool relative)
{
    // Read once, when the start values are taken, so a change after that has no effect.
    if (_core) _core->relative = relative;
    return *this;
}

Tween& Tween::SetTarget(const Object* target)
{
    if (_core) _core->target = WeakRef<Object>(target);
    return *this;
}

Tween& Tween::OnStart(std::function<void()> callback)
{
    if (_core) _core->onStart = std::move(callback);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback)
{
    if (_core) _core->onUpdate = std::move(callback);
    return *this;
}

Tween& Tween::OnStepComplete(std::function<void()> callback)
{
    if (_core) _core->onStepComplete = std::move(callback);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback)
{
    if (_core) _core->onComplete = std::move(callback);
    return *this;
}

Tween& Tween::OnKill(std::function<void()> callback)
{
    if (_core) _core->onKill = std::move(callback);
    return *this;
}

}  // namespace Engine
