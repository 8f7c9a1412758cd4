/*
 * Steps sequences of tweens through fixed frames and compares values and callback counts with the
 * timeline they describe. Each test builds a sequence by appending, joining or inserting tweens,
 * intervals and callbacks, then calls RunFrames, which moves time on by a quarter of a second per
 * frame unless a step is given. Building comes first because a started sequence refuses additions.
 * The rest covers loops, killing, nesting, easing and time that stands still.
 */
#include "tween_fixture.h"

#include "engine/sequence.h"
#include "engine/transform.h"

#include <string>
#include <vector>

using Engine::Ease;
using Engine::GameObject;
using Engine::LoopType;
using Engine::Sequence;
using Engine::Tween;
using Engine::Tweens;

namespace {

// A bare number to tween. The tweens capture its address, so it must stay in place while they can
// still run. Linear easing keeps the expected values simple fractions of the duration.
struct Value {
    float v = 0;
    Tween To(float end, float duration)
    {
        return Tweens::To([this] { return v; }, [this](float x) { v = x; }, end, duration).SetEase(Ease::Linear);
    }
};

}  // namespace

TEST_F(TweenTest, SequenceTimelineWithJoinIntervalAndCallback)
{
    Value x;
    Value y;
    std::vector<std::string> journal;
    Sequence s = Tweens::NewSequence();
    // Join starts y together with x at time 0. The interval follows the longer of the two, from 1
    // to 1.5, the callback sits at 1.5, and x runs back from 1.5 to 2.5, which gives the total
    // duration.
    s.Append(x.To(1, 1))
        .Join(y.To(2, 0.5f))
        .AppendInterval(0.5f)
        .AppendCallback([&] { journal.push_back("callback"); })
        .Append(x.To(0, 1))
        .OnComplete([&] { journal.push_back("complete"); });
    EXPECT_FLOAT_EQ(s.Duration(), 2.5f);

    struct Frame {
        float x, y;
        std::size_t journal;
    };
    const Frame frames[] = {
        {0.25f, 1, 0},
        {0.5f, 2, 0},
        {0.75f, 2, 0},
        {1, 2, 0},
        {1, 2, 0},  // interval
        {1, 2, 1},  // callback at 1.5
        {0.75f, 2, 1},
        {0.5f, 2, 1},
        {0.25f, 2, 1},
        {0, 2, 2},
    };
    for (const Frame& f : frames) {
        RunFrames(1);
        EXPECT_FLOAT_EQ(x.v, f.x) << s.Elapsed();
        EXPECT_FLOAT_EQ(y.v, f.y) << s.Elapsed();
        EXPECT_EQ(journal.size(), f.journal) << s.Elapsed();
    }
    EXPECT_EQ(journal, (std::vector<std::string>{"callback", "complete"}));
    EXPECT_FALSE(s.IsActive());
    // More frames after the end must not fire the callbacks again.
    RunFrames(4);
    EXPECT_EQ(journal.size(), 2u);
}

TEST_F(TweenTest, ConsecutiveTweensOfOnePropertyStartWhereTheLastEnded)
{
    GameObject* picture = GameObject::Create("Picture");
    Sequence s = Tweens::NewSequence();
    // A tween takes its start value when its turn comes, not when it is appended. The second one
    // therefore runs from -1 to 1 and is at 0 halfway, after 1.5 seconds; a start read at build
    // time would be 0 and give 0.5.
    s.Append(Tweens::LocalMoveX(picture->GetTransform(), -1, 1).SetEase(Ease::Linear))
        .Append(Tweens::LocalMoveX(picture->GetTransform(), 1, 1).SetEase(Ease::Linear));
    RunFrames(1, 0.5);
    EXPECT_FLOAT_EQ(picture->GetTransform().LocalPosition().x, -0.5f);
    // This one-second frame crosses from the first tween into the second, so the first must reach
    // its end before the second reads where to start.
    RunFrames(1, 1);
    EXPECT_FLOAT_EQ(picture->GetTransform().LocalPosition().x, 0);
    RunFrames(1, 0.5);
    EXPECT_FLOAT_EQ(picture->GetTransform().LocalPosition().x, 1);
    // A whole sequence in one long frame still plays every element in order.
    Sequence again = Tweens::NewSequence();
    again.Append(Tweens::LocalMoveX(picture->GetTransform(), 3, 1))
        .Append(Tweens::LocalMoveX(picture->GetTransform(), 2, 1));
    RunFrames(1, 5);
    EXPECT_FLOAT_EQ(picture->GetTransform().LocalPosition().x, 2);
}

TEST_F(TweenTest, CallbacksFireOnceWhenTheirTimeIsPassed)
{
    std::vector<std::string> journal;
    Sequence s = Tweens::NewSequence();
    s.AppendCallback([&] { journal.push_back("start"); })
        .AppendInterval(1)
        .InsertCallback(0.5f, [&] { journal.push_back("half"); })
        .AppendCallback([&] { journal.push_back("end"); });
    RunFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"start"}));
    RunFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"start", "half"}));
    RunFrames(4);
    EXPECT_EQ(journal, (std::vector<std::string>{"start", "half", "end"}));
}

TEST_F(TweenTest, SequenceLoopsRestartAndYoyo)
{
    struct Case {
        LoopType type;
        float at[8];
    };
    // At the fourth frame, exactly one second, Restart already shows the start of the second loop
    // while Yoyo shows the turning point. Only the final frame leaves Restart at 1, and Yoyo ends
    // where it began.
    const Case cases[] = {
        {LoopType::Restart, {0.25f, 0.5f, 0.75f, 0, 0.25f, 0.5f, 0.75f, 1}},
        {LoopType::Yoyo, {0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.25f, 0}},
    };
    for (const Case& c : cases) {
        Value value;
        int ends = 0;
        int steps = 0;
        int completed = 0;
        Sequence s = Tweens::NewSequence();
        s.Append(value.To(1, 1)).AppendCallback([&] { ++ends; }).SetLoops(2, c.type);
        s.OnStepComplete([&] { ++steps; }).OnComplete([&] { ++completed; });
        for (float expected : c.at) {
            RunFrames(1);
            EXPECT_NEAR(value.v, expected, 1e-6f) << static_cast<int>(c.type) << " at " << s.Elapsed();
        }
        // Callbacks fire when played forwards: each loop of Restart, the first of Yoyo.
        EXPECT_EQ(ends, c.type == LoopType::Restart ? 2 : 1);
        // The step callback counts loops in either direction, so it fires twice for Yoyo as well;
        // completion comes once, after the last loop.
        EXPECT_EQ(steps, 2);
        EXPECT_EQ(completed, 1);
    }
}

TEST_F(TweenTest, EndlessSequenceRepeatsItsCallbacks)
{
    int blinks = 0;
    Value alpha{1};
    Sequence s = Tweens::NewSequence();
    // A loop count of -1 repeats until killed. One cycle lasts half a second, so eight frames give
    // four cycles and four blinks.
    s.Append(alpha.To(0, 0.25f)).Append(alpha.To(1, 0.25f)).AppendCallback([&] { ++blinks; }).SetLoops(-1);
    RunFrames(8);
    EXPECT_EQ(blinks, 4);
    EXPECT_FLOAT_EQ(alpha.v, 1);
    RunFrames(1);
    EXPECT_FLOAT_EQ(alpha.v, 0);
    s.Kill();
    RunFrames(4);
    EXPECT_FLOAT_EQ(alpha.v, 0);
    EXPECT_EQ(blinks, 4);
}

TEST_F(TweenTest, KillingASequenceLeavesValuesAndSkipsLaterCallbacks)
{
    Value value;
    int called = 0;
    Tween inner = value.To(1, 1);
    Sequence s = Tweens::NewSequence();
    s.Append(inner).AppendCallback([&] { ++called; });
    RunFrames(1, 0.5);
    s.Kill();
    // Killing the sequence ends the tween nested in it too, and the value stays where that frame
    // left it.
    EXPECT_FALSE(inner.IsActive());
    RunFrames(8);
    EXPECT_FLOAT_EQ(value.v, 0.5f);
    EXPECT_EQ(called, 0);
}

TEST_F(TweenTest, CompletingASequencePlaysItsRestAtOnce)
{
    Value a;
    Value b;
    int called = 0;
    int completed = 0;
    Sequence s = Tweens::NewSequence();
    s.Append(a.To(1, 1)).AppendCallback([&] { ++called; }).Append(b.To(2, 1)).OnComplete([&] { ++completed; });
    RunFrames(1);
    // Passing true completes instead of abandoning: the rest plays at once, so b reaches 2
    // although its tween had not begun, and the callbacks still fire once each.
    s.Kill(true);
    EXPECT_FLOAT_EQ(a.v, 1);
    EXPECT_FLOAT_EQ(b.v, 2);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, ANestedTweenIsControlledOnlyThroughItsSequence)
{
    Engine::LogCapture log;
    Value value;
    int nestedCompleted = 0;
    Tween inner = value.To(1, 0.5f).OnComplete([&] { ++nestedCompleted; });
    Sequence s = Tweens::NewSequence();
    s.Append(inner).AppendInterval(0.5f);
    // Once nested, the tween ignores its own Kill apart from a warning, so it goes on to reach 1
    // and complete.
    inner.Kill();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "[Tweens]"));
    // After 0.75 seconds the nested tween has finished, but the interval lasts until 1, so the
    // sequence is still playing.
    RunFrames(3);
    EXPECT_FLOAT_EQ(value.v, 1);
    EXPECT_EQ(nestedCompleted, 1);
    EXPECT_TRUE(s.IsPlaying());
    // Adding a started or nested tween, or adding to a started sequence, is refused.
    Sequence other = Tweens::NewSequence();
    other.Append(inner);
    s.Append(value.To(0, 1));
    // The durations show that the refused tweens left no trace: nothing was added to the new
    // sequence, and the started one keeps its length of 1.
    EXPECT_FLOAT_EQ(other.Duration(), 0);
    EXPECT_FLOAT_EQ(s.Duration(), 1);
    other.Kill();
}

TEST_F(TweenTest, ASequenceDiesSilentlyWhenANestedTargetIsDestroyed)
{
    GameObject* platform = GameObject::Create("Platform");
    int called = 0;
    Sequence s = Tweens::NewSequence();
    // All three callbacks share one counter, OnKill included, so a count of zero shows that losing
    // the target ends the sequence without calling any of them.
    s.Append(Tweens::LocalMoveX(platform->GetTransform(), -0.1f, 0.5f))
        .AppendCallback([&] { ++called; })
        .OnComplete([&] { ++called; })
        .OnKill([&] { ++called; });
    RunFrames(1);
    GameObject::Destroy(platform);
    RunFrames(4);
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(called, 0);
}

TEST_F(TweenTest, SequenceEaseBendsTheWholeTimeline)
{
    Value value;
    Sequence s = Tweens::NewSequence();
    // The ease bends the sequence's own time before its elements see it. The tween inside is
    // linear, so at a quarter second it shows InOutSine(0.25) directly.
    s.Append(value.To(1, 1)).SetEase(Ease::InOutSine);
    RunFrames(1);
    EXPECT_NEAR(value.v, 0.146447f, 1e-5f);
    RunFrames(1);
    EXPECT_NEAR(value.v, 0.5f, 1e-6f);
}

TEST_F(TweenTest, UnscaledSequenceRunsAtTimeScaleZero)
{
    Value value;
    Sequence s = Tweens::NewSequence();
    s.AppendInterval(0.5f).Append(value.To(1, 0.5f)).SetUpdate(Engine::UpdateType::Unscaled);
    Engine::Time::SetTimeScale(0);
    // Three frames are 0.75 seconds of unscaled time: half a second of interval, then half of the
    // tween.
    RunFrames(3);
    EXPECT_FLOAT_EQ(value.v, 0.5f);
}

TEST_F(TweenTest, PrependIntervalDelaysEverythingThere)
{
    Value value;
    int called = 0;
    Sequence s = Tweens::NewSequence();
    // PrependInterval shifts what is already on the timeline, so the callback inserted at 0 moves
    // to 0.5 along with the tween.
    s.Append(value.To(1, 0.5f)).InsertCallback(0, [&] { ++called; }).PrependInterval(0.5f);
    RunFrames(1);
    EXPECT_FLOAT_EQ(value.v, 0);
    EXPECT_EQ(called, 0);
    RunFrames(1, 0.5);
    EXPECT_FLOAT_EQ(value.v, 0.5f);
    EXPECT_EQ(called, 1);
}

TEST_F(TweenTest, SequencesNestAndDelaysCount)
{
    Value value;
    Sequence inner = Tweens::NewSequence();
    inner.Append(value.To(1, 0.5f)).Append(value.To(0, 0.5f));
    Sequence outer = Tweens::NewSequence();
    // The delay counts towards the length: 1 for the inner sequence, 0.5 of delay and 0.5 of
    // movement make 2.
    outer.Append(inner).Append(value.To(2, 0.5f).SetDelay(0.5f));
    EXPECT_FLOAT_EQ(outer.Duration(), 2);
    RunFrames(1, 0.5);
    EXPECT_FLOAT_EQ(value.v, 1);
    RunFrames(1, 1);
    EXPECT_FLOAT_EQ(value.v, 0);  // inner done, the last tween still in its delay
    RunFrames(1);
    EXPECT_FLOAT_EQ(value.v, 1);
    RunFrames(1);
    EXPECT_FLOAT_EQ(value.v, 2);
    EXPECT_FALSE(outer.IsActive());
}

TEST_F(TweenTest, DelayedCallRunsOnceAfterItsTime)
{
    int called = 0;
    Tween call = Tweens::DelayedCall(0.5f, [&] { ++called; });
    RunFrames(1);
    EXPECT_EQ(called, 0);
    // The second frame brings the time to exactly 0.5, so reaching the delay is enough; it need
    // not be exceeded.
    RunFrames(1);
    EXPECT_EQ(called, 1);
    RunFrames(4);
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(call.IsActive());
}
