/*
 * Steps tweens along on the fixture's manual clock and compares the driven value, the handle's
 * state and the callback counts with figures worked out by hand. A test makes a tween, advances
 * time with RunFrames or acts on the handle, then reads what the tween's setter wrote.
 * RunFrames(n) uses the fixture's step of 0.25 s; a second argument gives another step. Accessors
 * and callbacks capture locals by reference, so these must outlive every frame in which the tween
 * runs. Within a frame, routines run before tweens, which decides when a waiting routine sees the
 * end.
 */
#include "tween_fixture.h"

#include "engine/routine.h"
#include "engine/transform.h"

#include <cmath>
#include <vector>

using Engine::Ease;
using Engine::GameObject;
using Engine::LoopType;
using Engine::Tween;
using Engine::Tweens;
using Engine::UpdateType;
using Engine::Vector2;

namespace {

// A float that tweens drive through plain accessors.
struct Value {
    float v = 0;
    // The accessors hold this, so the Value must stay alive at the same address while the tween
    // runs; a copy would not be driven. Linear is set here to keep expected values plain
    // fractions: To(4, 1) from 0 reads 1 after one frame of 0.25 s.
    Tween To(float end, float duration)
    {
        return Tweens::To([this] { return v; }, [this](float x) { v = x; }, end, duration).SetEase(Ease::Linear);
    }
};

}  // namespace

TEST_F(TweenTest, MoveReachesTheEndAtItsDurationAndCompletesOnce)
{
    GameObject* go = GameObject::Create("Hero");
    int completed = 0;
    int killed = 0;
    Tween t = Tweens::Move(go->GetTransform(), {4, 8}, 1).SetEase(Ease::Linear);
    t.OnComplete([&] { ++completed; }).OnKill([&] { ++killed; });
    const float expected[] = {1, 2, 3, 4};
    for (float x : expected) {
        RunFrames(1);
        EXPECT_FLOAT_EQ(go->GetTransform().Position().x, x);
        EXPECT_FLOAT_EQ(go->GetTransform().Position().y, 2 * x);
    }
    EXPECT_FALSE(t.IsActive());
    EXPECT_TRUE(t.IsComplete());
    // Frames past the end would expose a callback that fires a second time.
    RunFrames(4);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(killed, 1);
}

TEST_F(TweenTest, UnsetEaseMeansTheLibraryDefault)
{
    GameObject* go = GameObject::Create("Box");
    Tweens::LocalMoveX(go->GetTransform(), 1, 1);
    // Halfway, OutQuad gives 1 - (1 - 0.5)² = 0.75, where a linear tween would give 0.5.
    RunFrames(1, 0.5);
    EXPECT_FLOAT_EQ(go->GetTransform().LocalPosition().x, 0.75f);  // OutQuad

    Tweens::Init({.defaultEase = Ease::InQuad});
    Value value;
    // Goes through Tweens::To directly because Value::To sets Linear, which would override the
    // default under test. InQuad halfway is 0.5² = 0.25.
    Tweens::To([&] { return value.v; }, [&](float x) { value.v = x; }, 1.0f, 1);
    RunFrames(1, 0.5);
    EXPECT_FLOAT_EQ(value.v, 0.25f);
    Tweens::Init();
}

TEST_F(TweenTest, KillWithoutCompletingLeavesTheValueWhereItIs)
{
    Value value;
    int completed = 0;
    int killed = 0;
    Tween t = value.To(4, 1).OnComplete([&] { ++completed; }).OnKill([&] { ++killed; });
    RunFrames(1, 0.5);
    t.Kill();
    EXPECT_FLOAT_EQ(value.v, 2);
    // Four more frames pass the tween's 1 s, so a tween that was still alive would have reached 4
    // by now.
    RunFrames(4);
    EXPECT_FLOAT_EQ(value.v, 2);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(t.IsComplete());
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(killed, 1);
}

TEST_F(TweenTest, KillWithCompletionAndCompleteJumpToTheEnd)
{
    for (bool viaKill : {true, false}) {
        Value value;
        int completed = 0;
        Tween t = value.To(4, 1).OnComplete([&] { ++completed; });
        // The value is 1 here, so the jump to 4 can come only from the call below.
        RunFrames(1);
        if (viaKill)
            t.Kill(true);
        else
            t.Complete();
        EXPECT_FLOAT_EQ(value.v, 4) << viaKill;
        EXPECT_TRUE(t.IsComplete());
        EXPECT_FALSE(t.IsActive());
        RunFrames(4);
        // Completing a finished tween again must not run OnComplete a second time.
        t.Complete();
        EXPECT_EQ(completed, 1) << viaKill;
    }
}

TEST_F(TweenTest, CompleteBeforeTheFirstUpdateStillReadsTheStart)
{
    Value value{1};
    Tween t = value.To(3, 1).SetRelative();
    // No frame has run, so Complete itself has to read the start of 1 before it can add the
    // relative 3 and land on 4. An end counted from 0 would give 3.
    t.Complete();
    EXPECT_FLOAT_EQ(value.v, 4);
}

TEST_F(TweenTest, LoopsRestartYoyoAndIncrement)
{
    struct Case {
        LoopType type;
        float at[8];  // every 0.25 s of two loops of 1 s, 0 → 1
    };
    // The 1 s mark belongs to the loop that begins there, so Restart already reads 0; at 2 s no
    // loop follows and it rests on 1. Yoyo runs its second loop backwards and ends at 0, while
    // Incremental begins its second loop at 1 and ends at 2.
    const Case cases[] = {
        {LoopType::Restart, {0.25f, 0.5f, 0.75f, 0, 0.25f, 0.5f, 0.75f, 1}},
        {LoopType::Yoyo, {0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.25f, 0}},
        {LoopType::Incremental, {0.25f, 0.5f, 0.75f, 1, 1.25f, 1.5f, 1.75f, 2}},
    };
    for (const Case& c : cases) {
        Value value;
        int steps = 0;
        int completed = 0;
        Tween t = value.To(1, 1).SetLoops(2, c.type);
        t.OnStepComplete([&] { ++steps; }).OnComplete([&] { ++completed; });
        for (float expected : c.at) {
            RunFrames(1);
            EXPECT_NEAR(value.v, expected, 1e-6f) << static_cast<int>(c.type) << " at " << t.Elapsed();
        }
        // The last loop counts as a step too, so OnStepComplete runs twice while OnComplete runs
        // once.
        EXPECT_EQ(steps, 2);
        EXPECT_EQ(completed, 1);
        EXPECT_EQ(t.CompletedLoops(), 2);
        EXPECT_FALSE(t.IsActive());
    }
}

TEST_F(TweenTest, EndlessLoopsRunUntilKilled)
{
    Value value;
    Tween t = value.To(1, 0.5f).SetLoops(-1, LoopType::Yoyo);
    // 41 frames make 10.25 s, which is 20.5 loops of 0.5 s: twenty are done and the next is
    // halfway.
    RunFrames(41);
    EXPECT_TRUE(t.IsPlaying());
    EXPECT_EQ(t.CompletedLoops(), 20);
    EXPECT_FLOAT_EQ(value.v, 0.5f);
    t.Complete();  // finishes the loop under way (the 21st, a forward one)
    EXPECT_FLOAT_EQ(value.v, 1);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, UnscaledTweensRunWhileTimeStandsStill)
{
    Value scaled;
    Value unscaled;
    scaled.To(1, 1);
    unscaled.To(1, 1).SetUpdate(UpdateType::Unscaled);
    Engine::Time::SetTimeScale(0);
    RunFrames(2);
    EXPECT_FLOAT_EQ(scaled.v, 0);
    EXPECT_FLOAT_EQ(unscaled.v, 0.5f);
    Engine::Time::SetTimeScale(0.5f);
    // One frame of 0.5 s real time is 0.25 s of game time. The scaled tween moves by a quarter,
    // and the unscaled one goes from 0.5 to its end.
    RunFrames(1, 0.5);
    EXPECT_FLOAT_EQ(scaled.v, 0.25f);
    EXPECT_FLOAT_EQ(unscaled.v, 1);
}

TEST_F(TweenTest, DelayHoldsTheStartUntilItHasPassed)
{
    Value value{7};
    int started = 0;
    Tween t = value.To(1, 1).SetDelay(0.5f).OnStart([&] { ++started; });
    RunFrames(1);
    value.v = 0;  // changed during the delay: the start is read when the tween starts
    RunFrames(1);
    EXPECT_EQ(started, 1);
    EXPECT_FLOAT_EQ(value.v, 0);
    RunFrames(1);
    EXPECT_FLOAT_EQ(value.v, 0.25f);
    // Elapsed leaves out the delay: 0.75 s have passed, of which 0.5 s were waiting.
    EXPECT_FLOAT_EQ(t.Elapsed(), 0.25f);
    RunFrames(3);
    EXPECT_FLOAT_EQ(value.v, 1);
    EXPECT_EQ(started, 1);
}

TEST_F(TweenTest, RelativeEndIsAnOffsetFromTheStart)
{
    GameObject* go = GameObject::Create("Hero");
    go->GetTransform().SetPosition({3, 1});
    Tweens::MoveY(go->GetTransform(), -2, 1).SetRelative().SetEase(Ease::Linear);
    RunFrames(1, 0.5);
    // The end is 1 - 2 = -1, so the halfway point is 0. An absolute end of -2 would give -0.5
    // here.
    EXPECT_FLOAT_EQ(go->GetTransform().Position().y, 0);
    RunFrames(1, 0.5);
    EXPECT_FLOAT_EQ(go->GetTransform().Position().y, -1);
    EXPECT_FLOAT_EQ(go->GetTransform().Position().x, 3);
}

TEST_F(TweenTest, ATweenDiesSilentlyWithItsTarget)
{
    GameObject* go = GameObject::Create("Enemy");
    int called = 0;
    float* x = nullptr;
    Tween move = Tweens::LocalMoveX(go->GetTransform(), 10, 1).SetEase(Ease::Linear).OnComplete([&] { ++called; });
    move.OnKill([&] { ++called; });
    // A tween on the caller's own accessors, tied to the object by its target.
    float seen = 0;
    x = &seen;
    Tween custom = Tweens::To([] { return 0.0f; }, [&](float v) { *x = v; }, 1.0f, 1).SetTarget(go);
    RunFrames(1);
    // The custom tween has written 0.25 by now and has three quarters to go, so one more write
    // would show as a difference.
    float before = seen;
    GameObject::Destroy(go);
    RunFrames(1);  // the object is freed at the end of this frame; its tweens stop first
    RunFrames(4);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(custom.IsActive());
    EXPECT_FALSE(move.IsComplete());
    // Both callbacks count into the same variable: unlike an explicit Kill, the death of the
    // target does not even run OnKill.
    EXPECT_EQ(called, 0);
    EXPECT_FLOAT_EQ(seen, before);
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
    move.Kill(true);  // still harmless
    move.Complete();
}

TEST_F(TweenTest, TweensMadeDuringAnUpdateStartAtTheNextOne)
{
    Value first;
    Value second;
    Tween next;
    // The tween is added while the runner is in the middle of its update. It must not be advanced
    // in that same frame, or second would already have moved by the check below.
    first.To(1, 0.25f).OnComplete([&] { next = second.To(1, 1); });
    RunFrames(1);
    EXPECT_FLOAT_EQ(first.v, 1);
    EXPECT_TRUE(next.IsActive());
    EXPECT_FLOAT_EQ(second.v, 0);
    RunFrames(1);
    EXPECT_FLOAT_EQ(second.v, 0.25f);
}

TEST_F(TweenTest, KillByTargetStopsOnlyThatObjectsTweens)
{
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    Tweens::LocalMoveX(a->GetTransform(), 1, 1).SetEase(Ease::Linear);
    Tweens::Scale(a->GetTransform(), 2, 1).SetEase(Ease::Linear);
    Tween other = Tweens::LocalMoveX(b->GetTransform(), 1, 1).SetEase(Ease::Linear);
    RunFrames(1);
    EXPECT_TRUE(Tweens::IsTweening(a));
    // The returned count covers the move and the scale of a; the tween on b is not among them.
    EXPECT_EQ(Tweens::Kill(a), 2u);
    EXPECT_FALSE(Tweens::IsTweening(a));
    RunFrames(1);
    EXPECT_FLOAT_EQ(a->GetTransform().LocalPosition().x, 0.25f);
    EXPECT_FLOAT_EQ(a->GetTransform().LocalScale().x, 1.25f);
    EXPECT_FLOAT_EQ(b->GetTransform().LocalPosition().x, 0.5f);
    EXPECT_TRUE(other.IsPlaying());
    EXPECT_EQ(Tweens::Kill(b, true), 1u);
    EXPECT_FLOAT_EQ(b->GetTransform().LocalPosition().x, 1);
}

TEST_F(TweenTest, PauseHoldsAndPlayGoesOn)
{
    Value value;
    Tween t = value.To(1, 1);
    RunFrames(1);
    t.Pause();
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_TRUE(t.IsActive());
    // Half a second passes while paused. If that time counted, the value would jump to 1 after
    // Play instead of going on from 0.25 to 0.5.
    RunFrames(2);
    EXPECT_FLOAT_EQ(value.v, 0.25f);
    t.Play();
    RunFrames(1);
    EXPECT_FLOAT_EQ(value.v, 0.5f);
}

TEST_F(TweenTest, RotationGoesTheShortWayOrBeyondAWholeTurn)
{
    GameObject* wheel = GameObject::Create("Wheel");
    // Taken the short way, a turn of -360 would be no turn at all; Beyond360 keeps it whole.
    // Incremental adds another -360 with each loop, so 1.5 s give -540.
    Tween spin = Tweens::LocalRotate(wheel->GetTransform(), -360, 1, Engine::RotateMode::Beyond360)
                     .SetEase(Ease::Linear)
                     .SetLoops(-1, LoopType::Incremental);
    GameObject* dial = GameObject::Create("Dial");
    dial->GetTransform().SetLocalRotation(10);
    // From 10 to 350 the short way is -20 degrees, so the dial passes 0 halfway. It stops at -10,
    // the same direction as 350, and the angle is not wrapped back into 0 to 360.
    Tweens::LocalRotate(dial->GetTransform(), 350, 1).SetEase(Ease::Linear);
    RunFrames(1, 0.5);
    EXPECT_FLOAT_EQ(wheel->GetTransform().LocalRotation(), -180);
    EXPECT_FLOAT_EQ(dial->GetTransform().LocalRotation(), 0);
    RunFrames(1, 1);
    EXPECT_FLOAT_EQ(wheel->GetTransform().LocalRotation(), -540);
    EXPECT_FLOAT_EQ(dial->GetTransform().LocalRotation(), -10);
    spin.Kill();
}

TEST_F(TweenTest, PunchSwingsOutAndComesBack)
{
    GameObject* effect = GameObject::Create("Effect");
    // No vibrato and no elasticity: one swing out to the punch and straight back.
    Tweens::PunchScale(effect->GetTransform(), {3, 3}, 1, 0, 0).SetEase(Ease::Linear);
    // The punch adds to the starting scale of 1: the peak at half time is 1 + 3 = 4, and the
    // quarter points are 1 + 1.5 = 2.5.
    const float expected[] = {2.5f, 4, 2.5f, 1};
    for (float s : expected) {
        RunFrames(1);
        EXPECT_FLOAT_EQ(effect->GetTransform().LocalScale().x, s);
    }
    // With vibrato the swings shrink and alternate, and the scale still ends where it began.
    Tween shake = Tweens::PunchScale(effect->GetTransform(), {1, 1}, 1, 4, 1).SetEase(Ease::Linear);
    float lowest = 1;
    // Sixteen steps of 1/16 s make exactly 1 s and are fine enough to catch a swing below the
    // starting scale, which is what a dip under 1 proves.
    for (int i = 0; i < 16; ++i) {
        RunFrames(1, 1.0 / 16);
        lowest = std::min(lowest, effect->GetTransform().LocalScale().x);
    }
    EXPECT_LT(lowest, 1);
    EXPECT_FLOAT_EQ(effect->GetTransform().LocalScale().x, 1);
    EXPECT_FALSE(shake.IsActive());
}

TEST_F(TweenTest, JumpArcsOverAStraightMove)
{
    GameObject* ninja = GameObject::Create("Ninja");
    Tweens::Jump(ninja->GetTransform(), {4, 0}, 2, 1, 1).SetEase(Ease::Linear);
    // The height follows a parabola that peaks at 2: 4 · 2 · 0.25 · 0.75 = 1.5 at a quarter of the
    // way, while x moves evenly.
    const Vector2 expected[] = {{1, 1.5f}, {2, 2}, {3, 1.5f}, {4, 0}};
    for (Vector2 p : expected) {
        RunFrames(1);
        EXPECT_FLOAT_EQ(ninja->GetTransform().Position().x, p.x);
        EXPECT_FLOAT_EQ(ninja->GetTransform().Position().y, p.y);
    }
    Tweens::Jump(ninja->GetTransform(), {0, 0}, 1, 2, 1).SetEase(Ease::Linear);
    RunFrames(1);
    EXPECT_FLOAT_EQ(ninja->GetTransform().Position().y, 1);  // top of the first of two hops
    RunFrames(1);
    EXPECT_FLOAT_EQ(ninja->GetTransform().Position().y, 0);  // between the hops
}

TEST_F(TweenTest, FadeChangesOnlyTheAlphaAndEndsWithItsComponent)
{
    GameObject* go = GameObject::Create("Sprite");
    auto* sprite = go->AddComponent<Tinted>();
    sprite->color = Engine::Color(1, 0.5f, 0.25f, 1);
    Tween fade = Tweens::Fade(*sprite, 0, 1).SetEase(Ease::Linear);
    RunFrames(1, 0.5);
    EXPECT_EQ(sprite->color, Engine::Color(1, 0.5f, 0.25f, 0.5f));
    // Destroys the component and leaves its object alive, so the fade has to follow the component
    // and not the object, which gets a second Tinted below.
    GameObject::Destroy(sprite);
    RunFrames(1);
    EXPECT_FALSE(fade.IsActive());

    auto* other = go->AddComponent<Tinted>();
    Tweens::ColorTo(*other, Engine::Color::Black().WithAlpha(0), 1).SetEase(Ease::Linear);
    RunFrames(1, 0.5);
    EXPECT_EQ(other->color, Engine::Color(0.5f, 0.5f, 0.5f, 0.5f));
}

namespace {

// Waits in a routine for a tween that its creator assigns. The assignment has to come before Start
// runs, or the routine would wait on an empty handle; the tests make it between AddComponent and
// the first frame.
class Waiter : public Engine::Component {
public:
    Tween tween;
    bool done = false;
    void Start() override { StartCoroutine(Wait_co()); }

private:
    Engine::Routine Wait_co()
    {
        co_await tween.WaitForCompletion();
        done = true;
    }
};

}  // namespace

TEST_F(TweenTest, RoutinesWaitForCompletion)
{
    Value value;
    auto* waiter = GameObject::Create("Waiter")->AddComponent<Waiter>();
    waiter->tween = value.To(1, 0.5f);
    RunFrames(1);
    EXPECT_FALSE(waiter->done);
    RunFrames(1);  // completes in this frame's tween phase, after routines ran
    EXPECT_FALSE(waiter->done);
    RunFrames(1);
    EXPECT_TRUE(waiter->done);
}

// A paced run has its frame when the soonest tween a routine waits for ends (delay included, on
// the tween's clock), and the next one at once after it ended, so that the routine goes on
// without sleeping out a frame. Tweens nobody waits for keep the even pace.
TEST_F(TweenTest, TheFrameAnAwaitedTweenEndsInIsAskedFor)
{
    Value value, quick;
    auto* waiter = GameObject::Create("Waiter")->AddComponent<Waiter>();
    waiter->tween = value.To(1, 0.5f).SetDelay(0.25f);
    quick.To(1, 0.3f).SetUpdate(UpdateType::Unscaled);  // ends sooner, awaited by nobody
    RunFrames(1);
    // Delay and duration add up to 0.75 s and 0.25 s have passed, which leaves 0.5 s.
    EXPECT_NEAR(Engine::World::Current().NextFrameDue(), 0.5, 1e-6);
    Engine::Time::SetTimeScale(0.5f);  // game time at half speed: twice the real time
    RunFrames(1);                      // the quick tween ends: no frame asked for it
    // The last frame was worth 0.125 s of game time. The 0.375 s left take 0.75 s of real time at
    // half speed.
    EXPECT_NEAR(Engine::World::Current().NextFrameDue(), 2 * (0.5 - 0.125), 1e-6);
    Engine::Time::SetTimeScale(1);
    // Exactly the game time that is left. The tween ends after this frame's routines have run, so
    // the waiter needs one more frame, and it is due at once.
    RunFrames(1, 0.375);
    EXPECT_FALSE(waiter->done);
    EXPECT_EQ(Engine::World::Current().NextFrameDue(), 0);
    RunFrames(1, 0.01);
    EXPECT_TRUE(waiter->done);
    // Nobody waits for a tween any more, so no frame is asked for and the due time is infinite.
    EXPECT_TRUE(std::isinf(Engine::World::Current().NextFrameDue()));
}

TEST_F(TweenTest, InitTwiceKeepsOneRunner)
{
    Tweens::Init();
    Tweens::Init();
    Value value;
    value.To(1, 1);
    // SetUp has called Init as well. If each call added a runner, one frame would advance the
    // tween several times and read more than 0.25.
    RunFrames(1);
    EXPECT_FLOAT_EQ(value.v, 0.25f);
}

TEST_F(TweenTest, ANewWorldDropsTheTweensOfTheOldOne)
{
    Value stale;
    int killed = 0;
    Tween old = stale.To(1, 1).OnKill([&] { ++killed; });
    RunFrames(1);
    world.reset();
    EXPECT_EQ(Tweens::KillAll(), 0u);  // nothing of the ended world is called
    EXPECT_EQ(killed, 0);
    // Init is not called again for the new world: the setup made earlier has to serve it, and it
    // must run the fresh tween without touching the stale one.
    world = std::make_unique<Engine::World>();
    Value fresh;
    fresh.To(1, 1);
    RunFrames(1);
    EXPECT_FLOAT_EQ(stale.v, 0.25f);
    EXPECT_FLOAT_EQ(fresh.v, 0.25f);
    EXPECT_EQ(Tweens::ActiveCount(), 1u);
}

TEST_F(TweenTest, EmptyHandlesAcceptEverything)
{
    // A default handle refers to no tween. Its setters must still return something that can be
    // chained, and its queries give false or 0.
    Tween none;
    none.SetEase(Ease::OutBack).SetLoops(3).SetDelay(1).OnComplete([] {});
    none.Kill(true);
    none.Complete();
    none.Pause();
    EXPECT_FALSE(none.IsActive());
    EXPECT_FALSE(none.IsPlaying());
    EXPECT_FLOAT_EQ(none.Duration(), 0);
}

TEST_F(TweenTest, ACallbackMayKillOrCompleteItsOwnTween)
{
    Value value;
    int completed = 0;
    Tween t;
    // The lambda holds t by reference and first runs in a frame, after the assignment is done. The
    // value is already written when OnUpdate runs, so it reads 1 in the first frame and completes
    // the tween from inside its own update.
    t = value.To(4, 1).OnUpdate([&] {
        if (value.v >= 1) t.Complete();
    });
    t.OnComplete([&] { ++completed; });
    RunFrames(1);
    EXPECT_FLOAT_EQ(value.v, 4);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(t.IsActive());

    Value other;
    Tween k;
    k = other.To(4, 1).OnUpdate([&] { k.Kill(); });
    // Killed in its first update at 4 · 0.25 = 1; the other two frames must not move it.
    RunFrames(3);
    EXPECT_FLOAT_EQ(other.v, 1);
}
