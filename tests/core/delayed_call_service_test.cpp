/*
 * Drives DelayedCallService frame by frame and reads the effects from a shared journal, to which
 * callbacks append a name when they run. The service sits on an object of its own without an App,
 * so its update is the only thing that runs the queued calls. Most checks concern order and
 * timing: what is queued, which frame runs it, and when the public count follows.
 */
#include "core_fixture.h"

#include "core/services/delayed_call_service.h"

#include "engine/game_object.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using Core::Services::DelayedCallback;
using Core::Services::DelayedCallService;

// A bound callback target whose destruction can be tested. The journal pointer must be set before
// Ping runs, which MakeTarget does.
struct Target final : Engine::Component {
    void Ping() { journal->push_back(name); }
    std::vector<std::string>* journal = nullptr;
    std::string name;
};

class DelayedCalls : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        service = Engine::GameObject::Create("Services")->AddComponent<DelayedCallService>();
    }
    Target* MakeTarget(const std::string& name)
    {
        auto* t = Engine::GameObject::Create(name)->AddComponent<Target>();
        t->journal = &journal;
        t->name = name;
        return t;
    }
    // The service is passed as the owner of the function, so the callback's target exists as long
    // as the service does. The text is captured by copy and may be a temporary.
    DelayedCallback Call(const std::string& text)
    {
        return DelayedCallback::Function([this, text] { journal.push_back(text); }, service);
    }

    DelayedCallService* service = nullptr;
    std::vector<std::string> journal;
};

TEST_F(DelayedCalls, ZeroDelayRunsAtTheNextUpdateAndDueCallsRunInQueueOrder)
{
    // The longer delay is queued first. Running due calls by due time would swap the two names in
    // the journal.
    service->DelayedCall(0.5f, Call("late-queued-first"), false);
    service->DelayedCall(0.2f, Call("early-queued-second"), false);
    service->DelayedCall(0, Call("now"), false);
    EXPECT_EQ(service->DalayedCallsCount, 3);
    RunFrames(1);
    EXPECT_EQ(journal, std::vector<std::string>{"now"});
    EXPECT_EQ(service->DalayedCallsCount, 2);
    clock->Advance(1.0);  // both become due in the same frame
    RunFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"now", "late-queued-first", "early-queued-second"}));
    EXPECT_EQ(service->DalayedCallsCount, 0);
}

TEST_F(DelayedCalls, RealTimeKeepsRunningWhileTheTimeScaleIsZero)
{
    Engine::Time::SetTimeScale(0);
    service->DelayedCall(1.0f, Call("due"), false);
    // Frames last 1/30 s: 20 of them make 0.67 s, short of the 1 s delay, and 12 more make 1.07 s.
    RunFrames(20);
    EXPECT_TRUE(journal.empty());
    RunFrames(12);
    EXPECT_EQ(journal, std::vector<std::string>{"due"});
}

TEST_F(DelayedCalls, RemoveDropsEveryCallToTheCallbackAndTheCountCatchesUpLater)
{
    Target* t = MakeTarget("t");
    auto ping = DelayedCallback::Bind(t, &Target::Ping);
    service->DelayedCall(0, ping, false);
    service->DoInMainThread(ping);
    service->DoInMainThread(Call("other"));
    // A newly bound callback, not the variable: calls are matched by object and method. Both the
    // delayed call and the main-thread call to Ping are dropped.
    service->RemoveDelayedCallsTo(DelayedCallback::Bind(t, &Target::Ping));
    EXPECT_EQ(service->DalayedCallsCount, 3) << "not recounted until the next update";
    RunFrames(1);
    EXPECT_EQ(journal, std::vector<std::string>{"other"});
    EXPECT_EQ(service->DalayedCallsCount, 0);
}

TEST_F(DelayedCalls, CallsToDestroyedTargetsAreDroppedOnlyWithCheckNull)
{
    const char* SORRY = "sorry delaycall listener are unavalible at the moment, please send sms or call again later";
    Target* a = MakeTarget("a");
    auto ping = DelayedCallback::Bind(a, &Target::Ping);
    // Three calls with different ends: the checked one is dropped because its target is destroyed,
    // the unchecked one still runs, and the empty callback is dropped even without the check. That
    // gives one journal entry and two log lines.
    service->DelayedCall(0, ping, true);
    service->DelayedCall(0, ping, false);
    service->DelayedCall(0, DelayedCallback(), false);
    Engine::GameObject::Destroy(&a->GetGameObject());  // destroyed now, freed at the end of the frame
    RunFrames(1);
    EXPECT_EQ(journal, std::vector<std::string>{"a"}) << "only the call without the check ran";
    EXPECT_EQ(log->Count(SORRY), 2u);

    // Once the object is freed there is nothing left to call, with or without the check.
    service->DelayedCall(0, ping, false);
    RunFrames(1);
    EXPECT_EQ(journal.size(), 1u);
    EXPECT_EQ(log->Count(SORRY), 3u);
}

TEST_F(DelayedCalls, ACallQueuedByACallbackThatIsDueRunsAtTheNextFrame)
{
    service->DoInMainThread(DelayedCallback::Function(
        [this] {
            journal.push_back("first");
            service->DoInMainThread(Call("chained"));
        },
        service));
    RunFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"first"}));
    RunFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "chained"}));
}

// A callback that queues itself again (a poll) runs once a frame; before, a walk that took in
// what its callbacks queued never ended.
TEST_F(DelayedCalls, ACallThatQueuesItselfRunsOnceAFrame)
{
    struct Case {
        const char* name;
        bool viaDelayedCall;
    };
    for (const Case& c : {Case{"DoInMainThread", false}, Case{"DelayedCall(0)", true}}) {
        int runs = 0;
        std::function<void()> poll;
        // The queued callbacks refer to this variable and not to a copy, so assigning another
        // function to it changes what an already queued call does.
        poll = [&] {
            ++runs;
            auto again = DelayedCallback::Function([&] { poll(); }, service);
            if (c.viaDelayedCall)
                service->DelayedCall(0, again, false);
            else
                service->DoInMainThread(again);
        };
        service->DoInMainThread(DelayedCallback::Function([&] { poll(); }, service));
        for (int frame = 1; frame <= 3; ++frame) {
            RunFrames(1);
            EXPECT_EQ(runs, frame) << c.name;
        }
        EXPECT_EQ(service->DalayedCallsCount, 1) << c.name;
        // The pending call now runs an empty function and queues nothing. This drains the queue
        // before poll goes out of scope, since a call left over would refer to a dead variable,
        // and the next case starts from zero.
        poll = [] {};
        RunFrames(1);
        EXPECT_EQ(service->DalayedCallsCount, 0) << c.name;
    }
}

TEST_F(DelayedCalls, AThrowingCallbackEndsTheWalkAndTheRestRunNextFrame)
{
    service->DoInMainThread(DelayedCallback::Function([] { throw std::runtime_error("boom"); }, service));
    service->DoInMainThread(Call("after"));
    RunFrames(1);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(log->Contains("boom"));
    // "after" can only run if the throwing call has left the queue; otherwise it would throw again
    // and block the rest in every frame.
    RunFrames(1);
    EXPECT_EQ(journal, std::vector<std::string>{"after"});
}

}  // namespace
