/*
 * Follows a DIBehaviour component through its life: injection and setup on creation, subscriptions
 * through the App, and their removal when its object is destroyed. Most tests boot the real App
 * first, because injection needs the map that startup builds; the last one leaves the App out and
 * checks the failure.
 */
#include "core_fixture.h"

#include "core/di_behaviour.h"
#include "core/services/delayed_call_service.h"

#include "engine/game_object.h"

#include <string>
#include <vector>

namespace {

using Core::App;
using Core::Notifications::NotificationHandler;
using Core::Notifications::NotificationParamsPtr;
using Core::Notifications::NotificationType;

class Listener final : public Core::DIBehaviour {
public:
    void OnAppInitialized() override
    {
        DIBehaviour::OnAppInitialized();
        initialized = true;
        // Subscribed twice on purpose: the second call must add nothing, so the hub counts one
        // handler and a dispatch raises calls by 1.
        Subscribe(NotificationType::LevelLoaded, NotificationHandler::Bind(this, &Listener::OnLevelLoaded));
        Subscribe(NotificationType::LevelLoaded, NotificationHandler::Bind(this, &Listener::OnLevelLoaded));
        Subscribe(NotificationType::OnRevive, NotificationHandler::Bind(this, &Listener::OnLevelLoaded));
        // Stores what HasStarted returns when the action runs, so executedStarted shows both that
        // it ran and that it did not run too early.
        ExecuteOnStarted([this] { executedStarted = HasStarted(); });
    }
    void OnLevelLoaded(NotificationType, const NotificationParamsPtr&) { ++calls; }
    void DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const override
    {
        // The base class declares its own injections here, so an override must call it before
        // adding fields.
        DIBehaviour::DeclareInjections(inject);
        inject.Field(&Listener::_delayedCallService);
    }

    Core::Services::IDelayedCallService* _delayedCallService = nullptr;
    bool initialized = false;
    bool executedStarted = false;
    int calls = 0;
};

class Booted : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        App::Initialize();
        RunFrames(12);
        // This message marks the end of startup. If it is missing, the fatal check in SetUp keeps
        // the test body from running against an App that is only half built.
        ASSERT_EQ(log->Count("Failed to find GameLoader"), 1u);
    }
    // HandlerCount belongs to the concrete dispatcher, hence the cast. The locked pointer is
    // released on return, so the reference is good only while the App keeps its hub.
    Core::Notifications::NotificationDispatcher& Hub()
    {
        return static_cast<Core::Notifications::NotificationDispatcher&>(*App::Instance->Hub().lock());
    }
};

TEST_F(Booted, ComponentsAreInjectedThenSetUpWhenCreated)
{
    // Injection and setup happen inside AddComponent, so the checks below need no frame in
    // between.
    auto* listener = Engine::GameObject::Create("Listener")->AddComponent<Listener>();
    EXPECT_NE(listener->_delayedCallService, nullptr);
    EXPECT_TRUE(listener->initialized);
    EXPECT_TRUE(listener->HasStarted());
    EXPECT_FALSE(listener->executedStarted) << "ExecuteOnStarted runs on a later frame";
    RunFrames(2);  // the nested WaitForStarted ends on the first, the outer routine on the next
    EXPECT_TRUE(listener->executedStarted);
}

TEST_F(Booted, SubscriptionsAreOncePerHandlerAndGoWithTheComponent)
{
    Engine::GameObject* object = Engine::GameObject::Create("Listener");
    auto* listener = object->AddComponent<Listener>();
    EXPECT_EQ(Hub().HandlerCount(NotificationType::LevelLoaded), 1u);
    App::Instance->Dispatch(NotificationType::LevelLoaded);
    EXPECT_EQ(listener->calls, 1);

    listener->Unsubscribe(NotificationType::OnRevive, NotificationHandler::Bind(listener, &Listener::OnLevelLoaded));
    EXPECT_EQ(Hub().HandlerCount(NotificationType::OnRevive), 0u);
    // Not this component's subscription: ignored.
    auto foreign = NotificationHandler::Function([](NotificationType, const NotificationParamsPtr&) {});
    App::Instance->Subscribe(NotificationType::OnRevive, foreign);
    listener->Unsubscribe(NotificationType::OnRevive, foreign);
    // The one handler left is the foreign one: a component can remove only what it subscribed
    // itself.
    EXPECT_EQ(Hub().HandlerCount(NotificationType::OnRevive), 1u);

    Engine::GameObject::Destroy(object);
    // Lets the destruction complete before the handlers are counted.
    RunFrames(1);
    EXPECT_EQ(Hub().HandlerCount(NotificationType::LevelLoaded), 0u);
}

TEST_F(Booted, DispatchGoesThroughTheApp)
{
    auto* a = Engine::GameObject::Create("A")->AddComponent<Listener>();
    auto* b = Engine::GameObject::Create("B")->AddComponent<Listener>();
    a->Dispatch(NotificationType::LevelLoaded);
    EXPECT_EQ(a->calls, 1);
    EXPECT_EQ(b->calls, 1);
}

// Uses CoreTest and not Booted, so there is no App and no injection map when the component is
// created. The failed injection is logged and OnAppInitialized is not called.
TEST_F(CoreTest, AComponentCreatedBeforeTheMapFailsToInjectAndIsNotSetUp)
{
    Engine::LogCapture capture;
    auto* listener = Engine::GameObject::Create("Early")->AddComponent<Listener>();
    EXPECT_FALSE(listener->initialized);
    EXPECT_FALSE(listener->HasStarted());
    EXPECT_TRUE(capture.Contains(Engine::LogLevel::Error,
        "Injection Error: Can't inject 'Core.Services.IDelayedCallService' into '(anonymous namespace).Listener'"));
}

}  // namespace
