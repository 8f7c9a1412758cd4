/*
 * Checks the base service and the building blocks used around it: waits for coroutines, operation
 * results and commands run in sequence. A service starts offline, becomes ready when initialized
 * with a dispatcher and is running after Run, which is also when it subscribes to the
 * notifications it observes. Small fakes record what reaches them, and the tests move time on by
 * running frames. The command tests follow a sequence from its creation to the destruction of its
 * object.
 */
#include "core_fixture.h"

#include "core/commands/sequence_command.h"
#include "core/instructions/wait_async_operation_is_done.h"
#include "core/instructions/wait_until_with_timeout.h"
#include "core/operation_result.h"
#include "core/services/service.h"

#include "engine/game_object.h"

#include <string>
#include <vector>

namespace ServiceFakes {

using Core::Notifications::NotificationParamsPtr;
using Core::Notifications::NotificationType;

// Records the notifications it receives. Its namespace and class name form the log prefix
// "[ServiceFakes.EchoService]" that the tests expect, so renaming either means changing those
// texts.
class EchoService final : public Core::Services::Service {
public:
    std::vector<NotificationType> ObservedNotifications() const override
    {
        return {NotificationType::ShowView, NotificationType::CloseView};
    }
    void OnNotification(NotificationType type, const NotificationParamsPtr&) override { seen.push_back(type); }
    std::vector<NotificationType> seen;
};

}  // namespace ServiceFakes

namespace {

using namespace ServiceFakes;
using Core::Services::ServiceStatus;

TEST_F(CoreTest, ServiceStatusesSubscriptionsAndLogPrefix)
{
    Core::Notifications::NotificationDispatcher hub;
    auto* service = Engine::GameObject::Create("S")->AddComponent<EchoService>();
    service->Dispatch(NotificationType::ShowView);  // no dispatcher yet: dropped
    EXPECT_EQ(service->GetStatus(), ServiceStatus::Offline);
    service->Initialize(&hub);
    EXPECT_EQ(service->GetStatus(), ServiceStatus::Ready);
    hub.Dispatch(NotificationType::ShowView);
    EXPECT_TRUE(service->seen.empty()) << "observed notifications are subscribed by Run";
    service->Run();
    EXPECT_EQ(service->GetStatus(), ServiceStatus::Running);
    // One notification goes through the service and the next straight to the hub; both arrive.
    // ShowAlert is left out of the observed list and must not.
    service->Dispatch(NotificationType::ShowView);
    hub.Dispatch(NotificationType::CloseView);
    hub.Dispatch(NotificationType::ShowAlert);
    EXPECT_EQ(service->seen, (std::vector{NotificationType::ShowView, NotificationType::CloseView}));

    service->Log("value {0}", 5);
    service->LogWarning("flag {0}", true);
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Info, "[ServiceFakes.EchoService] value 5"));
    // The bool is formatted as "True" with a capital letter, not as "true" or 1.
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Warning, "[ServiceFakes.EchoService] flag True"));
}

// Run without Initialize must still reach the running state, with no dispatcher to subscribe to.
TEST_F(CoreTest, AServiceWithoutDispatcherSubscribesNothing)
{
    auto* service = Engine::GameObject::Create("S")->AddComponent<EchoService>();
    service->Run();
    EXPECT_EQ(service->GetStatus(), ServiceStatus::Running);
}

TEST_F(CoreTest, WaitForStatusLogsWaitingOncePerFrame)
{
    Core::Notifications::NotificationDispatcher hub;
    auto* service = Engine::GameObject::Create("S")->AddComponent<EchoService>();
    bool done = false;
    struct Runner final : Engine::Component { };
    auto* runner = service->GetGameObject().AddComponent<Runner>();
    // The captures belong to the lambda object, not to the coroutine frame, so this local must
    // outlive the coroutines started from it. Writing the lambda directly into the StartCoroutine
    // call would leave them with dangling references.
    auto wait = [&]() -> Engine::Routine {
        co_await service->WaitForStatus(ServiceStatus::Running);
        done = true;
    };
    runner->StartCoroutine(wait());
    RunFrames(2);
    EXPECT_FALSE(done);
    std::size_t waiting = log->Count("[ServiceFakes.EchoService] Waiting");
    EXPECT_GE(waiting, 2u);
    service->Initialize(&hub);
    service->Run();
    RunFrames(2);
    EXPECT_TRUE(done);
    // One more message is allowed, for a check that may come before the new status is seen.
    EXPECT_LE(log->Count("Waiting"), waiting + 1);

    log->Clear();
    done = false;
    runner->StartCoroutine(wait());
    RunFrames(2);
    EXPECT_TRUE(done);
    EXPECT_EQ(log->Count("Waiting"), 0u) << "already running: no wait, no log";
}

struct Waiter final : Engine::Component {
    // The predicate is taken by value and so lives in the coroutine frame across frames. The
    // result is only pointed to and must outlive the wait.
    Engine::Routine Wait(std::function<bool()> keepWaiting, float timeout, Core::IOperationResult* result)
    {
        co_await Core::Instructions::WaitUntilWithTimeout(std::move(keepWaiting), timeout, result);
        endedAt = Engine::Time::GetTime();
        ended = true;
    }
    bool ended = false;
    float endedAt = -1;
};

TEST_F(CoreTest, WaitUntilWithTimeoutEndsOnAFalsePredicateOrAtTheGameTimeDeadline)
{
    auto* waiter = Engine::GameObject::Create("W")->AddComponent<Waiter>();
    Core::OperationResult<> result;
    // The predicate says whether to keep waiting, so false ends the wait at once, as a success.
    waiter->StartCoroutine(waiter->Wait([] { return false; }, 1.0f, &result));
    RunFrames(2);
    EXPECT_TRUE(waiter->ended);
    EXPECT_TRUE(result.Success());

    waiter->ended = false;
    // The same result object is used again, so the earlier success has to turn into a failure.
    waiter->StartCoroutine(waiter->Wait([] { return true; }, 1.0f, &result));
    // The frame counts depend on the frame step: 20 frames must stay under the 1 second limit, and
    // 20 + 15 must reach it. The 40 frames in between would pass it on their own if they counted.
    RunFrames(20);
    EXPECT_FALSE(waiter->ended);
    Engine::Time::SetTimeScale(0);
    RunFrames(40);
    EXPECT_FALSE(waiter->ended) << "the game clock stands still at time scale 0";
    // Restored before the last frames, as the deadline is never reached while the clock stands
    // still.
    Engine::Time::SetTimeScale(1);
    RunFrames(15);
    EXPECT_TRUE(waiter->ended);
    EXPECT_FALSE(result.Success());
    EXPECT_EQ(result.ErrorMessage(), "Operation timed out");
}

TEST_F(CoreTest, WaitAsyncOperationIsDoneFollowsTheLoad)
{
    Engine::SceneManager::Register(1, "Game", [] {});
    auto op = Engine::SceneManager::LoadSceneAsync(1);
    Core::Instructions::WaitAsyncOperationIsDone wait(op);
    EXPECT_TRUE(wait.KeepWaiting());
    RunFrames(30);
    EXPECT_TRUE(op->IsDone());
    EXPECT_FALSE(wait.KeepWaiting());
}

TEST(OperationResult, TypedDataRejectsOtherTypes)
{
    Core::OperationResult<int> result;
    result.SetData(std::any(5));
    EXPECT_EQ(result.Data, 5);
    // A rejected value must leave the earlier 5 in place, as the next line checks.
    EXPECT_THROW(result.SetData(std::any(std::string("x"))), std::bad_any_cast);
    EXPECT_EQ(result.Data, 5);
    EXPECT_EQ(std::any_cast<int>(result.GetData()), 5);
    result.SetError(std::make_exception_ptr(std::runtime_error("e")));
    EXPECT_FALSE(result.Success());
    // Clears the error and also puts the data back to its default, 0.
    result.Reset();
    EXPECT_TRUE(result.Success());
    EXPECT_EQ(result.Data, 0);

    Core::OperationResult<> plain;
    // Without a data type there is nowhere to keep a value, so it is dropped without an exception.
    plain.SetData(std::any(3));
    EXPECT_FALSE(plain.GetData().has_value());
}

// A command that completes when told.
class StepCommand final : public Core::BaseCommand {
public:
    // The journal is held by reference and must outlive the command.
    StepCommand(std::vector<std::string>& journal, std::string name, bool succeeds, bool immediate)
        : _journal(journal)
        , _name(std::move(name))
        , _succeeds(succeeds)
        , _immediate(immediate)
    {
    }
    void Execute() override
    {
        _journal.push_back(_name);
        // Completing inside Execute lets the sequence go on within the same call, with no frame in
        // between.
        if (_immediate) DispatchComplete(_succeeds);
    }
    // This name is what the sequence writes to the log after "Next command =>".
    std::string ToString() const override { return _name; }

private:
    std::vector<std::string>& _journal;
    std::string _name;
    bool _succeeds, _immediate;
};

// Create takes no arguments for the sequence here, so its constructor finds the journal through
// this pointer. It must be set before ThreeSteps is created, because the constructor dereferences
// it.
std::vector<std::string>* g_journal = nullptr;

class ThreeSteps final : public Core::SequenceCommand {
public:
    // The second step reports failure, so the third is there only to show that it does not run.
    ThreeSteps()
    {
        AddCommand(std::make_unique<StepCommand>(*g_journal, "one", true, true));
        AddCommand(std::make_unique<StepCommand>(*g_journal, "two", false, true));
        AddCommand(std::make_unique<StepCommand>(*g_journal, "three", true, true));
    }
};

class Empty final : public Core::SequenceCommand { };

TEST_F(CoreTest, SequenceRunsCommandsUntilOneFailsAndThenDestroysItself)
{
    std::vector<std::string> journal;
    g_journal = &journal;
    auto* sequence = Core::SequenceCommand::Create<ThreeSteps>();
    // A weak reference, because the sequence destroys its own object and a plain pointer would be
    // left dangling.
    Engine::WeakRef<Engine::GameObject> object(&sequence->GetGameObject());
    EXPECT_EQ(object->Name(), "SequenceCommand");
    EXPECT_TRUE(object->SurvivesSceneLoad());
    // Checked before any frame has run: the steps complete at once, so creating the sequence has
    // already carried it to the failed step.
    EXPECT_EQ(journal, (std::vector<std::string>{"one", "two"}));
    EXPECT_TRUE(log->Contains("Next command => one"));
    EXPECT_TRUE(log->Contains("Next command => two"));
    RunFrames(1);
    EXPECT_FALSE(object);
    // Reset so the global does not go on pointing to a local journal after the test ends.
    g_journal = nullptr;

    auto* empty = Core::SequenceCommand::Create<Empty>();
    Engine::WeakRef<Engine::GameObject> emptyObject(&empty->GetGameObject());
    EXPECT_TRUE(emptyObject->IsDestroyed()) << "an empty sequence destroys itself when created";
}

}  // namespace
