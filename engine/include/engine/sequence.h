#pragma once
// A sequence: tweens, pauses and callbacks laid out on one timeline and played as one tween.
//
//   Engine::Sequence s = Engine::Tweens::NewSequence();
//   s.Append(Engine::Tweens::LocalMoveX(t, -0.1f, 0.1f).SetEase(Engine::Ease::InBounce))
//    .Join(Engine::Tweens::Scale(t, 1.2f, 0.1f))   // at the same time as the last Append
//    .AppendInterval(0.4f)
//    .AppendCallback([this] { Hide(); });
//
// Build a sequence right after creating it: once it has started (its first update) it no longer
// takes new elements. A tween added to a sequence belongs to it: its own delay, ease and
// callbacks still apply, but it is advanced, killed and completed only through the sequence, and
// endless loops inside a sequence become one loop. A nested tween reads its start value when the
// sequence reaches it, so consecutive tweens of one property chain naturally.
//
// Sequences are eased Linear unless SetEase says otherwise; the ease bends the whole timeline.
// When a nested tween's target is destroyed, the whole sequence dies silently.

#include "engine/tween.h"

#include <functional>

namespace Engine {

class Sequence : public Tween {
public:
    Sequence() = default;

    // Adds at the end of the timeline.
    Sequence& Append(const Tween& tween);
    // Adds at the start time of the last appended (or joined) element.
    Sequence& Join(const Tween& tween);
    // Adds at `seconds` from the start, without moving anything else.
    Sequence& Insert(float seconds, const Tween& tween);
    Sequence& AppendInterval(float seconds);
    // Moves everything already there later by `seconds`.
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float seconds, std::function<void()> callback);

    // The settings of Tween, returning the sequence for chaining.
    Sequence& SetEase(Ease ease)
    {
        Tween::SetEase(ease);
        return *this;
    }
    Sequence& SetLoops(int loops, LoopType type = LoopType::Restart)
    {
        Tween::SetLoops(loops, type);
        return *this;
    }
    Sequence& SetDelay(float seconds)
    {
        Tween::SetDelay(seconds);
        return *this;
    }
    Sequence& SetUpdate(UpdateType type)
    {
        Tween::SetUpdate(type);
        return *this;
    }
    Sequence& SetTarget(const Object* target)
    {
        Tween::SetTarget(target);
        return *this;
    }
    Sequence& OnUpdate(std::function<void()> f)
    {
        Tween::OnUpdate(std::move(f));
        return *this;
    }
    Sequence& OnStepComplete(std::function<void()> f)
    {
        Tween::OnStepComplete(std::move(f));
        return *this;
    }
    Sequence& OnComplete(std::function<void()> f)
    {
        Tween::OnComplete(std::move(f));
        return *this;
    }
    Sequence& OnKill(std::function<void()> f)
    {
        Tween::OnKill(std::move(f));
        return *this;
    }

private:
    friend class Tweens;
    explicit Sequence(std::shared_ptr<Detail::TweenCore> core)
        : Tween(std::move(core))
    {
    }
};

}  // namespace Engine
