/*
 * Builds a timeline of tweens, gaps and callbacks. The public methods first get the core from
 * Open, which refuses a sequence that has ended or started, and a refused call changes nothing and
 * still returns the sequence for chaining. Tweens then pass Adoptable and are stored by Place,
 * which keeps the duration at the latest end. lastInsert remembers where Join should start.
 */
#include "engine/sequence.h"

#include "engine/log.h"
#include "tween_core.h"

#include <algorithm>

namespace Engine {
namespace {

using Detail::SequenceCore;
using Detail::TweenCore;

// A sequence takes elements only until it starts.
SequenceCore* Open(const std::shared_ptr<TweenCore>& core)
{
    if (!core || !core->active) return nullptr;
    if (core->started) {
        Log::Warning("[Tweens] A sequence that has started takes no more elements");
        return nullptr;
    }
    // The cast is unchecked and relies on a Sequence handle holding a SequenceCore.
    return static_cast<SequenceCore*>(core.get());
}

bool Adoptable(SequenceCore& sequence, const Tween& tween, const std::shared_ptr<TweenCore>& core)
{
    // Must come first, as the tests below dereference the core.
    if (!tween) return false;
    if (!core->active) {
        Log::Warning("[Tweens] A tween that has ended cannot join a sequence");
        return false;
    }
    if (core->owner) {
        Log::Warning("[Tweens] A tween belongs to one sequence only");
        return false;
    }
    if (core->started) {
        Log::Warning("[Tweens] A tween that has started cannot join a sequence");
        return false;
    }
    // Also looks inside a nested sequence, since a loop of sequences holding each other would
    // never be freed or have a finite length.
    if (core.get() == &sequence || (core->IsSequence() && static_cast<const SequenceCore&>(*core).Contains(&sequence))) {
        Log::Warning("[Tweens] A sequence cannot contain itself");
        return false;
    }
    return true;
}

void Place(SequenceCore& sequence, double at, const std::shared_ptr<TweenCore>& core)
{
    // An endless tween has no end to place, so the loop count is settled before Span() is read.
    if (core->loops < 0) {
        Log::Warning("[Tweens] Endless loops inside a sequence play once");
        core->loops = 1;
    }
    core->owner = &sequence;
    core->playing = true;
    sequence.elements.push_back({at, core, {}});
    // With a duration of 2, a span of 1 placed at 1.5 extends it to 2.5; placed at 0.5 it changes
    // nothing.
    sequence.duration = static_cast<float>(std::max<double>(sequence.duration, at + core->Span()));
}

}  // namespace

Sequence& Sequence::Append(const Tween& tween)
{
    SequenceCore* s = Open(_core);
    if (!s || !Adoptable(*s, tween, tween._core)) return *this;
    // Has to be stored before Place raises the duration. After appending 2 seconds and joining 3,
    // both start at 0 and the next Append starts at 3.
    s->lastInsert = s->duration;
    Place(*s, s->duration, tween._core);
    return *this;
}

Sequence& Sequence::Join(const Tween& tween)
{
    SequenceCore* s = Open(_core);
    if (!s || !Adoptable(*s, tween, tween._core)) return *this;
    Place(*s, s->lastInsert, tween._core);
    return *this;
}

Sequence& Sequence::Insert(float seconds, const Tween& tween)
{
    SequenceCore* s = Open(_core);
    if (!s || !Adoptable(*s, tween, tween._core)) return *this;
    // A negative time becomes 0. lastInsert stays, so a later Join still follows the last Append
    // or interval.
    Place(*s, std::max(0.0f, seconds), tween._core);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds)
{
    SequenceCore* s = Open(_core);
    if (!s) return *this;
    // A Join after this starts together with the gap, not after it.
    s->lastInsert = s->duration;
    s->duration += std::max(0.0f, seconds);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds)
{
    SequenceCore* s = Open(_core);
    if (!s || seconds <= 0) return *this;
    // Callbacks are elements too and shift along; lastInsert must move by the same amount, or a
    // later Join would start too early.
    for (auto& e : s->elements) e.start += seconds;
    s->lastInsert += seconds;
    s->duration += seconds;
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback)
{
    SequenceCore* s = Open(_core);
    if (!s || !callback) return *this;
    // A callback takes no time, so neither the duration nor lastInsert changes.
    s->elements.push_back({s->duration, nullptr, std::move(callback)});
    return *this;
}

Sequence& Sequence::InsertCallback(float seconds, std::function<void()> callback)
{
    SequenceCore* s = Open(_core);
    if (!s || !callback) return *this;
    double at = std::max(0.0f, seconds);
    s->elements.push_back({at, nullptr, std::move(callback)});
    // Extends the sequence when the callback lies past its current end, so that its time is within
    // the duration.
    s->duration = static_cast<float>(std::max<double>(s->duration, at));
    return *this;
}

}  // namespace Engine
