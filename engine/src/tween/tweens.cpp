/*
 * Makes tweens for transforms, colours and plain values and runs them from one shared runner. A
 * factory fills in a core and registers it; the current world's frame hook then calls Update,
 * which advances the running tweens, tells the world when an awaited one is due and sweeps out
 * those that ended. Tweens made during an update wait in a second list, so the list being walked
 * keeps its size. Once the hooked world has gone, its tweens are dropped without callbacks at the
 * next registration or query.
 */
#include "engine/tweens.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "tween_core.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace Engine {
namespace {

using Detail::TweenCore;

// Lives inside the world's hook: when the world goes, so does the token, which tells the
// runner that its hook is gone with it.
struct HookToken { };

// Holds the options, the tween lists and the tie to the world that drives them. `world` may be
// dereferenced only while `token` has not expired.
struct Runner {
    TweenOptions options;
    std::vector<std::shared_ptr<TweenCore>> running;
    std::vector<std::shared_ptr<TweenCore>> arriving;  // made during an update
    bool updating = false;

    World* world = nullptr;
    FrameHookId hook;
    std::weak_ptr<HookToken> token;
    bool everHooked = false;

    // Moves the update hook to the current world if it is not there yet. Without a world the
    // tweens just collect in the lists until a later call finds one.
    void EnsureHooked()
    {
        ForgetEndedWorld();
        if (!World::HasCurrent()) return;
        World& current = World::Current();
        if (!token.expired() && world == &current) return;
        if (!token.expired()) world->RemoveHook(hook);  // an older world lives on; the current one runs tweens
        auto t = std::make_shared<HookToken>();
        token = t;
        world = &current;
        everHooked = true;
        // The closure holds the only lasting reference to the token, so the token expires when the
        // hook is destroyed.
        hook = current.AddHook(FramePhase::Tweens, [t] {
            (void)t;
            Tweens::Update(Time::DeltaTime(), Time::UnscaledDeltaTime());
        });
    }

    // Forgets the tweens of a world that has ended (their setters point into it) without
    // calling anything of theirs.
    void ForgetEndedWorld()
    {
        // `everHooked` tells a world that ended from one that never was. Without it, tweens made
        // before the first world would be thrown away here.
        if (!everHooked || !token.expired()) return;
        running.clear();
        arriving.clear();
        world = nullptr;
        everHooked = false;
    }

    // A tween taken into a sequence also leaves the runner's lists, since from then on the
    // sequence moves it.
    static bool Gone(const std::shared_ptr<TweenCore>& c) { return !c->active || c->owner; }
};

Runner& TheRunner()
{
    static Runner runner;
    return runner;
}

// The getter is not called here but when the tween first plays, after any delay. That leaves
// callers free to change settings on the core after it is registered. A negative duration becomes
// zero.
template <class T>
std::shared_ptr<Detail::ValueTween<T>> MakeValue(
    std::function<T()> getter, std::function<void(T)> setter, T end, float duration)
{
    auto core = std::make_shared<Detail::ValueTween<T>>();
    core->getter = std::move(getter);
    core->setter = std::move(setter);
    core->endValue = end;
    core->duration = std::max(0.0f, duration);
    Detail::Register(core);
    return core;
}

// Accessors of a transform that go quiet once its object has been freed.
struct TransformRef {
    WeakRef<GameObject> object;
    explicit TransformRef(Transform& t)
        : object(&t.GetGameObject())
    {
    }
    // Looked up anew on each call, so the pointer must not be kept between frames.
    Transform* Get() const
    {
        GameObject* o = object.Get();
        return o ? &o->GetTransform() : nullptr;
    }
};

}  // namespace

namespace Detail {

// EnsureHooked() has to come before the tween is added, because it may clear both lists when the
// old world has ended.
void Register(const std::shared_ptr<TweenCore>& core)
{
    Runner& r = TheRunner();
    r.EnsureHooked();
    (r.updating ? r.arriving : r.running).push_back(core);
}

Ease DefaultEase()
{
    Ease e = TheRunner().options.defaultEase;
    // Keeps Unset from reaching the easing function when the options name no default.
    return e == Ease::Unset ? Ease::OutQuad : e;
}

}  // namespace Detail

// May be called while tweens run: those without an ease of their own follow the new default from
// their next evaluation.
void Tweens::Init(const TweenOptions& options)
{
    Runner& r = TheRunner();
    r.options = options;
    r.EnsureHooked();
}

const TweenOptions& Tweens::Options() { return TheRunner().options; }

void Tweens::Update(float deltaTime, float unscaledDeltaTime)
{
    Runner& r = TheRunner();
    // A callback that calls Update() again is ignored, so no tween advances twice in one pass.
    if (r.updating) return;
    r.updating = true;
    // Index loop over a fixed count: callbacks may kill tweens (flagged, swept below) and make
    // new ones (which wait in `arriving`).
    // `running` neither grows nor shrinks during the loop, so references into it stay valid.
    std::size_t n = r.running.size();
    // A paced run has its next frame when the soonest tween a routine waits for ends, and at
    // once after one ended, so that the routine goes on without waiting out a frame first.
    // (Other tweens keep the even pace: a squash ending between two frames needs no frame.)
    double due = std::numeric_limits<double>::infinity();
    const float scale = Time::TimeScale();
    for (std::size_t i = 0; i < n; ++i) {
        TweenCore& core = *r.running[i];
        // An earlier callback in this pass may have killed the tween or put it into a sequence.
        if (!core.active || core.owner) continue;
        const bool unscaled = core.updateType == UpdateType::Unscaled;
        const bool wasComplete = core.complete;
        core.Advance(unscaled ? unscaledDeltaTime : deltaTime);
        if (!core.awaited) continue;
        // Tests `complete` and not `active`, since a tween that completes is also killed within
        // Advance(). Otherwise the time left is converted to real seconds: 2 seconds at a time
        // scale of 0.5 are due in 4. At scale 0 a scaled tween makes no progress and asks for no
        // frame.
        if (core.complete && !wasComplete)
            due = 0;
        else if (core.active && core.playing && !core.complete && (unscaled || scale > 0))
            due = std::min(due, core.Remaining() / (unscaled ? 1.0 : static_cast<double>(scale)));
    }
    // Asks for the current world again, as callbacks have run since the update began. With no
    // awaited tween, `due` is still infinite.
    if (World::HasCurrent()) World::Current().WakeIn(due);
    r.updating = false;
    // Removal waits until the walk is over, because erasing earlier would shift the indices it
    // uses.
    std::erase_if(r.running, Runner::Gone);
    // Tweens killed or taken into a sequence during the same update never enter the running list.
    // The rest advance for the first time in the next update.
    for (auto& core : r.arriving)
        if (!Runner::Gone(core)) r.running.push_back(std::move(core));
    r.arriving.clear();
}

Tween Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration)
{
    return Tween(MakeValue<float>(std::move(getter), std::move(setter), end, duration));
}

Tween Tweens::To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end, float duration)
{
    return Tween(MakeValue<Vector2>(std::move(getter), std::move(setter), end, duration));
}

Tween Tweens::To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration)
{
    return Tween(MakeValue<Color>(std::move(getter), std::move(setter), end, duration));
}

Tween Tweens::ToAngle(
    std::function<float()> getter, std::function<void(float)> setter, float end, float duration, RotateMode mode)
{
    auto core = MakeValue<float>(std::move(getter), std::move(setter), end, duration);
    // Fast takes the shorter way round; with another mode the value runs through the plain
    // difference, so from 350 to 10 it turns back by 340.
    core->shortestAngle = mode == RotateMode::Fast;
    return Tween(core);
}

namespace {

// A tween of one property of a transform; once the transform's object is freed it reads the
// fallback and writes nothing.
template <class T, class Get, class Set>
Tween TransformTween(Transform& transform, Get get, Set set, T fallback, T to, float duration)
{
    // Both closures copy the weak reference and so do not keep the object alive. Setting the
    // object as target lets Advance() end the tween once it is freed, and lets Kill() and
    // IsTweening() find the tween by object.
    TransformRef ref(transform);
    return Tweens::To(
        [ref, get, fallback] {
            Transform* t = ref.Get();
            return t ? get(*t) : fallback;
        },
        [ref, set](T v) {
            if (Transform* t = ref.Get()) set(*t, v);
        },
        to, duration)
        .SetTarget(&transform.GetGameObject());
}

}  // namespace

Tween Tweens::Move(Transform& transform, Vector2 to, float duration)
{
    return TransformTween(
        transform, [](Transform& t) { return t.Position(); }, [](Transform& t, Vector2 v) { t.SetPosition(v); },
        Vector2{}, to, duration);
}

// Reads y afresh at each step and writes it back, so another tween or other code can move y at the
// same time.
Tween Tweens::MoveX(Transform& transform, float to, float duration)
{
    return TransformTween(
        transform, [](Transform& t) { return t.Position().x; },
        [](Transform& t, float x) {
            t.SetPosition({x, t.Position().y});
        },
        0.0f, to, duration);
}

// The counterpart of MoveX: x is read at each step and kept.
Tween Tweens::MoveY(Transform& transform, float to, float duration)
{
    return TransformTween(
        transform, [](Transform& t) { return t.Position().y; },
        [](Transform& t, float y) {
            t.SetPosition({t.Position().x, y});
        },
        0.0f, to, duration);
}

Tween Tweens::LocalMove(Transform& transform, Vector2 to, float duration)
{
    return TransformTween(
        transform, [](Transform& t) { return t.LocalPosition(); },
        [](Transform& t, Vector2 v) { t.SetLocalPosition(v); }, Vector2{}, to, duration);
}

// Leaves the local y to others by reading it at each step.
Tween Tweens::LocalMoveX(Transform& transform, float to, float duration)
{
    return TransformTween(
        transform, [](Transform& t) { return t.LocalPosition().x; },
        [](Transform& t, float x) {
            t.SetLocalPosition({x, t.LocalPosition().y});
        },
        0.0f, to, duration);
}

// Leaves the local x to others by reading it at each step.
Tween Tweens::LocalMoveY(Transform& transform, float to, float duration)
{
    return TransformTween(
        transform, [](Transform& t) { return t.LocalPosition().y; },
        [](Transform& t, float y) {
            t.SetLocalPosition({t.LocalPosition().x, y});
        },
        0.0f, to, duration);
}

Tween Tweens::Scale(Transform& transform, Vector2 to, float duration)
{
    // The fallback is a scale of one and not zero, so a lost object reads as unscaled.
    return TransformTween(
        transform, [](Transform& t) { return t.LocalScale(); }, [](Transform& t, Vector2 v) { t.SetLocalScale(v); },
        Vector2::One(), to, duration);
}

// Applies the same factor to both axes.
Tween Tweens::Scale(Transform& transform, float uniform, float duration)
{
    return Scale(transform, Vector2{uniform, uniform}, duration);
}

// Goes through ToAngle rather than TransformTween, because the rotation mode has to reach the
// core. In Fast mode, a turn from 350 to 10 ends by setting 370.
Tween Tweens::Rotate(Transform& transform, float degrees, float duration, RotateMode mode)
{
    TransformRef ref(transform);
    return ToAngle(
        [ref] {
            Transform* t = ref.Get();
            return t ? t->Rotation() : 0.0f;
        },
        [ref](float a) {
            if (Transform* t = ref.Get()) t->SetRotation(a);
        },
        degrees, duration, mode)
        .SetTarget(&transform.GetGameObject());
}

// Same path as Rotate, but reads and writes the rotation relative to the parent.
Tween Tweens::LocalRotate(Transform& transform, float degrees, float duration, RotateMode mode)
{
    TransformRef ref(transform);
    return ToAngle(
        [ref] {
            Transform* t = ref.Get();
            return t ? t->LocalRotation() : 0.0f;
        },
        [ref](float a) {
            if (Transform* t = ref.Get()) t->SetLocalRotation(a);
        },
        degrees, duration, mode)
        .SetTarget(&transform.GetGameObject());
}

// Builds its core by hand, since MakeValue makes only value tweens, and so clamps the duration,
// sets the target and registers the core itself. The scale swings around the value read when the
// tween first plays.
Tween Tweens::PunchScale(Transform& transform, Vector2 punch, float duration, int vibrato, float elasticity)
{
    TransformRef ref(transform);
    auto core = std::make_shared<Detail::PunchTween>();
    core->getter = [ref] {
        Transform* t = ref.Get();
        return t ? t->LocalScale() : Vector2::One();
    };
    core->setter = [ref](Vector2 v) {
        if (Transform* t = ref.Get()) t->SetLocalScale(v);
    };
    core->punch = punch;
    // Zero is allowed: PunchTween still uses two points, one full swing and the return.
    core->vibrato = std::max(0, vibrato);
    core->elasticity = elasticity;
    core->duration = std::max(0.0f, duration);
    core->target = WeakRef<Object>(&transform.GetGameObject());
    Detail::Register(core);
    return Tween(core);
}

// Moves the world position to `to` in hops. As in PunchScale, the core is filled in and registered
// here.
Tween Tweens::Jump(Transform& transform, Vector2 to, float jumpPower, int numJumps, float duration)
{
    TransformRef ref(transform);
    auto core = std::make_shared<Detail::JumpTween>();
    core->getter = [ref] {
        Transform* t = ref.Get();
        return t ? t->Position() : Vector2{};
    };
    core->setter = [ref](Vector2 v) {
        if (Transform* t = ref.Get()) t->SetPosition(v);
    };
    core->endValue = to;
    core->jumpPower = jumpPower;
    // At least one hop, so zero or a negative count still gives an arc.
    core->jumps = std::max(1, numJumps);
    core->duration = std::max(0.0f, duration);
    core->target = WeakRef<Object>(&transform.GetGameObject());
    Detail::Register(core);
    return Tween(core);
}

namespace {

// Colour accessors that hold the target weakly when it is an engine object.
struct ColorRef {
    WeakRef<Object> object;
    IColorTarget* raw = nullptr;
    // An engine Object is held weakly. Another kind of target is held by plain pointer and must
    // outlive the tween.
    explicit ColorRef(IColorTarget& target)
    {
        if (auto* o = dynamic_cast<Object*>(&target))
            object = WeakRef<Object>(o);
        else
            raw = &target;
    }
    IColorTarget* Get() const
    {
        if (raw) return raw;
        // Casts across from Object to the colour interface. A freed object gives a null pointer,
        // and the cast passes that on.
        return dynamic_cast<IColorTarget*>(object.Get());
    }
};

}  // namespace

Tween Tweens::Fade(IColorTarget& target, float alpha, float duration)
{
    ColorRef ref(target);
    return To(
        [ref] {
            IColorTarget* c = ref.Get();
            return c ? c->GetColor().a : 0.0f;
        },
        [ref](float a) {
            // Takes the current colour at each step and replaces only its alpha, so red, green and
            // blue can change meanwhile.
            if (IColorTarget* c = ref.Get()) c->SetColor(c->GetColor().WithAlpha(a));
        },
        alpha, duration)
        .SetTarget(ref.object.Get());
}

// Drives all four channels, alpha included, so a Fade running on the same target would compete
// with it for the alpha.
Tween Tweens::ColorTo(IColorTarget& target, Color to, float duration)
{
    ColorRef ref(target);
    return To(
        [ref] {
            IColorTarget* c = ref.Get();
            return c ? c->GetColor() : Color{};
        },
        [ref](Color v) {
            if (IColorTarget* c = ref.Get()) c->SetColor(v);
        },
        to, duration)
        .SetTarget(ref.object.Get());
}

Sequence Tweens::NewSequence()
{
    auto core = std::make_shared<Detail::SequenceCore>();
    // The sequence's ease bends its whole timeline, on top of the ease of each child. Left unset,
    // it would take the default ease and distort the timing of the elements.
    core->ease = Ease::Linear;
    Detail::Register(core);
    return Sequence(core);
}

// A sequence of an interval followed by a callback. Completing it early plays the timeline to its
// end and so makes the call, while a plain kill drops it.
Tween Tweens::DelayedCall(float seconds, std::function<void()> callback)
{
    Sequence s = NewSequence();
    s.AppendInterval(seconds).AppendCallback(std::move(callback));
    return s;
}

// Ends the top-level tweens aimed at `target` and returns how many were found. Tweens inside a
// sequence are not matched, even if they have this target.
std::size_t Tweens::Kill(const Object* target, bool complete)
{
    if (!target) return 0;
    Runner& r = TheRunner();
    r.ForgetEndedWorld();
    // Collected first, because callbacks run by Kill() may register new tweens and change the
    // lists. The shared pointers also keep each core alive until its turn. Killed tweens stay in
    // the lists, flagged, until a sweep.
    std::vector<std::shared_ptr<TweenCore>> doomed;
    for (auto* list : {&r.running, &r.arriving})
        for (auto& c : *list)
            if (!Runner::Gone(c) && c->target.Id() == target->Id()) doomed.push_back(c);
    for (auto& c : doomed) c->Kill(complete);
    return doomed.size();
}

// Ends the top-level tweens, and with them the children of their sequences. Tweens that callbacks
// create meanwhile are not in the collected set and live on.
std::size_t Tweens::KillAll(bool complete)
{
    Runner& r = TheRunner();
    r.ForgetEndedWorld();
    std::vector<std::shared_ptr<TweenCore>> doomed;
    for (auto* list : {&r.running, &r.arriving})
        for (auto& c : *list)
            if (!Runner::Gone(c)) doomed.push_back(c);
    for (auto& c : doomed) c->Kill(complete);
    // During an update the walk still uses indices into `running`, so Update() does the sweeping
    // itself.
    if (!r.updating) {
        std::erase_if(r.running, Runner::Gone);
        std::erase_if(r.arriving, Runner::Gone);
    }
    return doomed.size();
}

// Paused and delayed tweens count too, but one inside a sequence does not, even while it moves the
// target.
bool Tweens::IsTweening(const Object* target)
{
    if (!target) return false;
    Runner& r = TheRunner();
    r.ForgetEndedWorld();
    for (auto* list : {&r.running, &r.arriving})
        for (auto& c : *list)
            if (!Runner::Gone(c) && c->target.Id() == target->Id()) return true;
    return false;
}

// Counts a sequence as one, whatever it contains. Ended tweens that still wait to be swept are
// left out.
std::size_t Tweens::ActiveCount()
{
    Runner& r = TheRunner();
    r.ForgetEndedWorld();
    std::size_t n = 0;
    for (auto* list : {&r.running, &r.arriving})
        for (auto& c : *list)
            if (!Runner::Gone(c)) ++n;
    return n;
}

}  // namespace Engine
