/*
 * Checks how coroutines and delayed calls wait, resume and end as the world steps through frames.
 * A test starts one of Waiter's routines, runs frames of a chosen length and reads `progress` to
 * see how far the body got. Waits count in game time, which scale and holds can stop, or in real
 * time, which ignores the scale; the world reports through NextFrameDue when the earliest frame is
 * wanted. A routine belongs to the component that started it and ends when that component is
 * destroyed or its object deactivated.
 */
#include "world_fixture.h"

#include "engine/log.h"

#include <cmath>
#include <limits>

using Engine::GameObject;

namespace {

class Waiter : public Engine::Component {
public:
    // Raised by 1 for each wait that ends. Nested_co adds 10 more, so 11 means both the inner and
    // the outer body finished.
    int progress = 0;
    bool destroyedLocal = false;

    Engine::Routine GameTime_co(float seconds)
    {
        co_await Engine::WaitForSeconds{seconds};
        ++progress;
    }
    Engine::Routine RealTime_co(float seconds)
    {
        co_await Engine::WaitForSecondsRealtime{seconds};
        ++progress;
    }
    Engine::Routine Forever_co()
    {
        // The loop never ends by itself, so this destructor runs only when the routine is stopped
        // and its frame released. It writes into the component, which must still exist at that
        // moment.
        struct Flag {
            bool* flag;
            ~Flag() { *flag = true; }
        } flag{&destroyedLocal};
        while (true) {
            co_await Engine::NextFrame{};
            ++progress;
        }
    }
    Engine::Routine Nested_co()
    {
        co_await GameTime_co(0.1f);
        progress += 10;
    }
    Engine::Routine Throws_co()
    {
        // Waits first, so the exception is thrown when a frame resumes the routine and not inside
        // StartCoroutine.
        co_await Engine::NextFrame{};
        throw std::runtime_error("routine failed");
    }
};

}  // namespace

struct ClockCase {
    const char* name;
    bool realTime;
    float timeScale;
    bool expectDone;
};

class RoutineClockTest : public WorldTest, public ::testing::WithParamInterface<ClockCase> { };

TEST_P(RoutineClockTest, WaitsOnItsOwnClock)
{
    const ClockCase& c = GetParam();
    auto* w = GameObject::Create("w")->AddComponent<Waiter>();
    Engine::Time::SetTimeScale(c.timeScale);
    w->StartCoroutine(c.realTime ? w->RealTime_co(0.5f) : w->GameTime_co(0.5f));
    // Ten frames of 0.1 s make 1 s, twice the wait, so rounding cannot decide the result.
    RunFrames(10, 0.1);
    EXPECT_EQ(w->progress, c.expectDone ? 1 : 0);
}

// The case names become part of the test names, where gtest accepts only letters, digits and
// underscores and wants no duplicates.
INSTANTIATE_TEST_SUITE_P(Clocks, RoutineClockTest,
    ::testing::Values(ClockCase{"GameTimeRuns", false, 1, true}, ClockCase{"GameTimeStandsStill", false, 0, false},
        ClockCase{"RealTimeRuns", true, 1, true}, ClockCase{"RealTimeIgnoresScale", true, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorldTest, AHoldStopsGameTimeWhateverTheScale)
{
    auto* w = GameObject::Create("w")->AddComponent<Waiter>();
    w->StartCoroutine(w->GameTime_co(0.5f));
    // Holds are counted: two are taken, so game time moves again only after two releases.
    Engine::Time::HoldGameTime();
    Engine::Time::HoldGameTime();
    Engine::Time::SetTimeScale(1);  // a dialog closing puts the scale back: the holds stay
    RunFrames(10, 0.1);
    EXPECT_EQ(w->progress, 0);
    EXPECT_EQ(Engine::Time::DeltaTime(), 0.0f);
    Engine::Time::ReleaseGameTime();
    RunFrames(10, 0.1);
    EXPECT_EQ(w->progress, 0) << "one hold is left";
    Engine::Time::ReleaseGameTime();
    Engine::Time::ReleaseGameTime();  // one too many does nothing
    EXPECT_FALSE(Engine::Time::GameTimeHeld());
    RunFrames(10, 0.1);
    EXPECT_EQ(w->progress, 1);
}

TEST_F(WorldTest, RoutineResumesOncePerFrame)
{
    auto* w = GameObject::Create("w")->AddComponent<Waiter>();
    w->StartCoroutine(w->Forever_co());
    // StartCoroutine runs the body up to its first co_await. Had it begun in the first frame
    // instead, three frames would give 2 and not 3.
    EXPECT_EQ(w->progress, 0);
    RunFrames(3);
    EXPECT_EQ(w->progress, 3);
}

TEST_F(WorldTest, RoutineStopsWithItsComponentsDestruction)
{
    GameObject* o = GameObject::Create("w");
    auto* w = o->AddComponent<Waiter>();
    w->StartCoroutine(w->Forever_co());
    RunFrames(1);
    bool* flag = &w->destroyedLocal;
    int before = w->progress;
    EXPECT_EQ(before, 1);
    // The frame's locals are released with the component: watch through a survivor.
    auto* watch = GameObject::Create("watch")->AddComponent<Waiter>();
    (void)watch;
    GameObject::Destroy(o);
    RunFrames(1);
    // Asks the world and not `destroyedLocal`, because that field went with the component.
    EXPECT_EQ(world->RoutineCount(), 0u);
    (void)flag;
}

TEST_F(WorldTest, RoutineStopsWhenItsObjectIsDeactivated)
{
    GameObject* o = GameObject::Create("w");
    auto* w = o->AddComponent<Waiter>();
    w->StartCoroutine(w->Forever_co());
    RunFrames(2);
    o->SetActive(false);
    // Released during SetActive itself, before another frame. The component is only inactive, so
    // its field can still be read.
    EXPECT_TRUE(w->destroyedLocal);
    o->SetActive(true);
    RunFrames(2);
    EXPECT_EQ(w->progress, 2);  // not restarted by reactivation
}

TEST_F(WorldTest, StopCoroutineByHandle)
{
    auto* w = GameObject::Create("w")->AddComponent<Waiter>();
    Engine::RoutineHandle h = w->StartCoroutine(w->Forever_co());
    RunFrames(1);
    w->StopCoroutine(h);
    RunFrames(3);
    EXPECT_EQ(w->progress, 1);
    EXPECT_TRUE(w->destroyedLocal);
    w->StopCoroutine(h);  // stopping twice is harmless
}

// A paced run sleeps between frames; a wait whose time runs out before the next frame would
// begin asks for its frame at that moment (in real seconds from this frame's start), so it ends
// in the frame its time runs out rather than up to a frame later.
struct DueCase {
    const char* name;
    bool realTime;
    float timeScale;
    // For real time, 0.5 - 0.125 = 0.375. At half speed the frame used up only 0.0625 s of game
    // time, and the 0.4375 s left take 0.875 real seconds. At scale zero game time never gets
    // there, so the answer is infinity.
    double due;  // after one frame of 0.125 s into a wait of 0.5 s
};

class RoutineDueTest : public WorldTest, public ::testing::WithParamInterface<DueCase> { };

TEST_P(RoutineDueTest, AWaitAsksForTheFrameItsTimeRunsOutIn)
{
    const DueCase& c = GetParam();
    auto* w = GameObject::Create("w")->AddComponent<Waiter>();
    Engine::Time::SetTimeScale(c.timeScale);
    w->StartCoroutine(c.realTime ? w->RealTime_co(0.5f) : w->GameTime_co(0.5f));
    RunFrames(1, 0.125);
    const double due = Engine::World::Current().NextFrameDue();
    // Handled apart: the difference of two infinities is not a number, which EXPECT_NEAR would
    // reject, and no frame can be that long.
    if (std::isinf(c.due)) {
        EXPECT_TRUE(std::isinf(due));
        return;
    }
    EXPECT_NEAR(due, c.due, 1e-6);
    RunFrames(1, due);  // the frame that begins when asked
    EXPECT_EQ(w->progress, 1);
}

INSTANTIATE_TEST_SUITE_P(Clocks, RoutineDueTest,
    ::testing::Values(DueCase{"GameTime", false, 1, 0.375}, DueCase{"HalfSpeedGameTime", false, 0.5f, 0.875},
        DueCase{"GameTimeStandingStill", false, 0, std::numeric_limits<double>::infinity()},
        DueCase{"RealTime", true, 1, 0.375}, DueCase{"RealTimeAtScaleZero", true, 0, 0.375}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorldTest, ARoutineThatEndsAsksForItsParentsFrameAtOnce)
{
    auto* w = GameObject::Create("w")->AddComponent<Waiter>();
    w->StartCoroutine(w->Nested_co());
    RunFrames(1, 0.05);
    // Half of the nested 0.1 s wait is over, and the inner wait's remainder is what the world
    // reports.
    EXPECT_NEAR(Engine::World::Current().NextFrameDue(), 0.05, 1e-6);
    RunFrames(1, 0.06);  // the nested wait ends; its parent goes on in the next frame
    EXPECT_EQ(w->progress, 1);
    EXPECT_EQ(Engine::World::Current().NextFrameDue(), 0);
    RunFrames(1, 0.05);
    EXPECT_EQ(w->progress, 11);
}

TEST_F(WorldTest, NestedRoutineRunsToItsEndFirst)
{
    auto* w = GameObject::Create("w")->AddComponent<Waiter>();
    w->StartCoroutine(w->Nested_co());
    RunFrames(1, 0.05);
    EXPECT_EQ(w->progress, 0);
    // On paper two frames are enough, one to end the wait and one for the parent; the third leaves
    // room for the rounding of 0.1f.
    RunFrames(3, 0.05);
    EXPECT_EQ(w->progress, 11);
}

TEST_F(WorldTest, ExceptionInARoutineEndsOnlyThatRoutine)
{
    Engine::LogCapture log;
    auto* w = GameObject::Create("faulty")->AddComponent<Waiter>();
    w->StartCoroutine(w->Throws_co());
    w->StartCoroutine(w->Forever_co());
    // The throwing routine ends in the first frame, while the other one, on the same component,
    // still counts all three.
    RunFrames(3);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "routine failed"));
    EXPECT_EQ(w->progress, 3);
}

TEST_F(WorldTest, CustomWaitInstructionIsAskedEachFrame)
{
    // Asked once a frame, it takes `left` from 3 to 2 to 1, still waiting, and then to 0, which
    // ends the wait in the third frame. A further question at the co_await itself would end it a
    // frame early.
    struct Countdown final : Engine::WaitInstruction {
        int* left;
        explicit Countdown(int* l)
            : left(l)
        {
        }
        bool KeepWaiting() override { return --*left > 0; }
    };
    struct User : Engine::Component {
        int left = 3;
        bool done = false;
        Engine::Routine Run_co()
        {
            // The temporary lives in the coroutine's frame until the whole co_await expression is
            // done, so it is still there for each question.
            co_await Countdown(&left);
            done = true;
        }
    };
    auto* u = GameObject::Create("u")->AddComponent<User>();
    u->StartCoroutine(u->Run_co());
    RunFrames(2);
    EXPECT_FALSE(u->done);
    RunFrames(1);
    EXPECT_TRUE(u->done);
}

namespace {
class Invoker : public Engine::Component {
public:
    int calls = 0;
    void Awake() override
    {
        // Invoke finds a method by this name, so it has to be registered before the first delayed
        // call; Awake runs inside AddComponent, early enough.
        RegisterInvokable("Ping", [this] { ++calls; });
    }
};
}  // namespace

TEST_F(WorldTest, DelayedCallsByName)
{
    Engine::LogCapture log;
    auto* c = GameObject::Create("caller")->AddComponent<Invoker>();
    c->Invoke("Ping", 0.5f);
    EXPECT_TRUE(c->IsInvoking("Ping"));
    // Four frames reach 0.4 s and two more reach 0.6 s. The checks avoid the fifth, at 0.5 s,
    // where rounding would decide.
    RunFrames(4, 0.1);
    EXPECT_EQ(c->calls, 0);
    RunFrames(2, 0.1);
    EXPECT_EQ(c->calls, 1);
    EXPECT_FALSE(c->IsInvoking("Ping"));

    // 0.125 is exact in binary, so the calls fall on the frames at 0.125, 0.25 and 0.375 s: three
    // more, 4 in all.
    c->InvokeRepeating("Ping", 0.125f, 0.125f);
    RunFrames(3, 0.125);
    EXPECT_EQ(c->calls, 4);
    c->CancelInvoke("Ping");
    RunFrames(3, 0.125);
    EXPECT_EQ(c->calls, 4);

    // An unregistered name is logged as an error and leaves nothing pending, not even with a delay
    // of zero.
    c->Invoke("Nope", 0);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Nope"));
    EXPECT_FALSE(c->IsInvoking());
}
