/*
 * Checks the order in which NotificationDispatcher calls its handlers and what happens when the
 * set of handlers changes, a handler throws or a dispatch is nested. Named listeners write to one
 * journal as they are called, so the order of names in it is the order of calls. A listener's
 * onCall lets a test act from inside a dispatch. DispatchAndTake clears the journal, dispatches
 * and returns the names from that dispatch alone.
 */
#include "core/notifications/notification_dispatcher.h"
#include "core/notifications/subscription.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Core::Notifications::NotificationDispatcher;
using Core::Notifications::NotificationHandler;
using Core::Notifications::NotificationParams;
using Core::Notifications::NotificationParamsPtr;
using Core::Notifications::NotificationType;

// A listener with a name that records its calls into a shared journal.
struct Listener {
    std::string name;
    // Not owned: it points at the fixture's journal, which all its listeners share.
    std::vector<std::string>* journal;
    std::function<void()> onCall;
    void Handle(NotificationType, const NotificationParamsPtr&)
    {
        // The name is written before onCall runs, so a listener that throws is still recorded and
        // one that dispatches again comes before the listeners it triggers.
        journal->push_back(name);
        if (onCall) onCall();
    }
    // Builds a new handler on every call. Unsubscribing still works because handlers bound to the
    // same object and method compare as equal.
    NotificationHandler Handler() { return NotificationHandler::Bind(this, &Listener::Handle); }
};

class Dispatcher : public ::testing::Test {
protected:
    Listener& Make(const std::string& name)
    {
        // Each listener is allocated separately, so the returned references and the handlers bound
        // to them stay valid when the vector grows.
        listeners.push_back(std::make_unique<Listener>(Listener{name, &journal, {}}));
        return *listeners.back();
    }
    std::vector<std::string> DispatchAndTake(NotificationType type = NotificationType::LevelLoaded)
    {
        journal.clear();
        hub.Dispatch(type);
        return journal;
    }

    NotificationDispatcher hub;
    std::vector<std::string> journal;
    std::vector<std::unique_ptr<Listener>> listeners;
};

using Order = std::vector<std::string>;
constexpr auto T = NotificationType::LevelLoaded;

TEST_F(Dispatcher, CallsInSubscriptionOrderAndRefillsTheLastFreedPlace)
{
    Listener &a = Make("a"), &b = Make("b"), &c = Make("c"), &d = Make("d"), &e = Make("e");
    hub.Subscribe(T, a.Handler());
    hub.Subscribe(T, b.Handler());
    hub.Subscribe(T, c.Handler());
    EXPECT_EQ(DispatchAndTake(), (Order{"a", "b", "c"}));

    hub.Unsubscribe(T, a.Handler());
    // The places are now a free, b, c free, with c's freed last. Freed places are reused last
    // first, so d goes after b and e goes before it, which gives e, b, d.
    hub.Unsubscribe(T, c.Handler());
    hub.Subscribe(T, d.Handler());  // takes c's place, the most recently freed
    EXPECT_EQ(DispatchAndTake(), (Order{"b", "d"}));
    hub.Subscribe(T, e.Handler());  // then a's
    EXPECT_EQ(DispatchAndTake(), (Order{"e", "b", "d"}));
}

TEST_F(Dispatcher, SameHandlerTwiceIsOneEntryAndOneUnsubscribeRemovesIt)
{
    Listener& a = Make("a");
    hub.Subscribe(T, a.Handler());
    hub.Subscribe(T, a.Handler());
    EXPECT_EQ(DispatchAndTake(), (Order{"a"}));
    hub.Unsubscribe(T, a.Handler());
    EXPECT_EQ(DispatchAndTake(), Order{});
    EXPECT_TRUE(hub.HasSet(T)) << "an emptied set stays";
}

TEST_F(Dispatcher, NothingHappensWithoutSubscribersOrForUnknownHandlers)
{
    Listener& a = Make("a");
    EXPECT_EQ(DispatchAndTake(), Order{});
    // Unsubscribing for a type that has no set does nothing and does not create a set either.
    hub.Unsubscribe(T, a.Handler());
    hub.Unsubscribe(NotificationType::ShowView, a.Handler());
    EXPECT_FALSE(hub.HasSet(NotificationType::ShowView));
}

TEST_F(Dispatcher, ChangesDuringADispatchTakeEffectInTheNextOne)
{
    Listener &a = Make("a"), &b = Make("b"), &c = Make("c"), &late = Make("late");
    hub.Subscribe(T, a.Handler());
    hub.Subscribe(T, b.Handler());
    hub.Subscribe(T, c.Handler());
    // a removes itself and c, and adds `late`: this dispatch still calls a, b, c only.
    a.onCall = [&] {
        hub.Unsubscribe(T, a.Handler());
        hub.Unsubscribe(T, c.Handler());
        hub.Subscribe(T, late.Handler());
    };
    EXPECT_EQ(DispatchAndTake(), (Order{"a", "b", "c"}));
    // The late listener took c's place, the last one freed, and so comes after b; in a's place it
    // would have come first.
    EXPECT_EQ(DispatchAndTake(), (Order{"b", "late"}));
}

TEST_F(Dispatcher, NestedDispatchRunsToTheEndFirst)
{
    Listener &outer = Make("outer"), &after = Make("after"), &inner = Make("inner");
    hub.Subscribe(T, outer.Handler());
    hub.Subscribe(T, after.Handler());
    hub.Subscribe(NotificationType::OnLevelEnd, inner.Handler());
    // The inner dispatch finishes before the outer one goes on to its next handler, so inner lands
    // between the other two names.
    outer.onCall = [&] { hub.Dispatch(NotificationType::OnLevelEnd); };
    EXPECT_EQ(DispatchAndTake(), (Order{"outer", "inner", "after"}));
}

TEST_F(Dispatcher, AThrowingHandlerEndsTheDispatchAndReachesTheCaller)
{
    Listener &a = Make("a"), &b = Make("b");
    hub.Subscribe(T, a.Handler());
    hub.Subscribe(T, b.Handler());
    a.onCall = [] { throw std::runtime_error("bad cast"); };
    EXPECT_THROW(hub.Dispatch(T), std::runtime_error);
    // The exception leaves Dispatch at once, so b is not called.
    EXPECT_EQ(journal, (Order{"a"}));
    a.onCall = nullptr;
    EXPECT_EQ(DispatchAndTake(), (Order{"a", "b"})) << "the set survives the failed dispatch";
}

TEST_F(Dispatcher, PayloadReachesHandlersAndWrongCastsFailInside)
{
    // Starts at a value the test does not send, so the check for 4 proves that the handler ran.
    int got = -1;
    auto handler
        = NotificationHandler::Function([&](NotificationType, const NotificationParamsPtr& p) { got = p->As<int>(); });
    hub.Subscribe(T, handler);
    hub.Dispatch(T, NotificationParams::Get(4));
    EXPECT_EQ(got, 4);
    // The payload is a string, so As<int> throws inside the handler and the exception passes
    // through Dispatch to the caller.
    EXPECT_THROW(hub.Dispatch(T, NotificationParams::Get(std::string("four"))), std::bad_any_cast);
}

TEST_F(Dispatcher, SubscriptionValuesUnsubscribeWhenDestroyedEvenAfterTheHub)
{
    auto shared = std::make_shared<NotificationDispatcher>();
    Listener& a = Make("a");
    {
        Core::Notifications::Subscription s(shared, T, a.Handler());
        // Moving hands the subscription over and does not add another, so the count stays at 1.
        // When the block ends both values are destroyed and the handler is gone.
        Core::Notifications::Subscription moved = std::move(s);
        EXPECT_EQ(shared->HandlerCount(T), 1u);
    }
    EXPECT_EQ(shared->HandlerCount(T), 0u);
    Core::Notifications::Subscription outlives(shared, T, a.Handler());
    shared.reset();  // destroying the subscription after its hub is safe
}

}  // namespace
