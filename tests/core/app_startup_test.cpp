/*
 * Starts the App on small fake subsystems and services and checks how startup moves through its
 * barriers, how objects are looked up and bound, and how pausing, notifications and logging pass
 * through the App. The fakes differ in readiness: one service stays back until a test releases it,
 * while the plain ones become Ready on their own, so a test can hold startup halfway, look at it
 * and let it go on. Such tests create the App object, add subsystems and then run frames, and the
 * order of adding decides the order of status lists and search results. The tests of the real boot
 * call App::Initialize instead.
 */
#include "core_fixture.h"

#include "core/attributes/injection_alias.h"
#include "core/services/delayed_call_service.h"
#include "core/subsystems/audio_subsystem.h"
#include "core/subsystems/display_subsystem.h"
#include "core/subsystems/game_subsystem.h"
#include "core/subsystems/native_subsystem.h"
#include "core/subsystems/utils_subsystem.h"

#include "engine/game_object.h"
#include "engine/scene_manager.h"

#include <string>
#include <vector>

namespace StartupFakes {

using Core::Services::ServiceStatus;
using Core::Subsystems::SubsystemStatus;

// Second base of LateService and unrelated to Service, which lets the lookup test tell a match by
// exact class from a match by implemented interface.
class IClock {
public:
    virtual ~IClock() = default;
};

// A service that becomes Ready only when told (all real services are ready at once).
class LateService final : public Core::Services::Service, public IClock {
    CORE_INJECTION_ALIAS(IClock)

public:
    // Sets no status and does not call the base version, and this is what keeps the service short
    // of Ready until BecomeReady. The dispatcher has to be stored by hand for the same reason.
    void Initialize(Core::Notifications::INotificationDispatcher* dispatcher) override
    {
        _notificationsDispatcher = dispatcher;
        initialized = true;
    }
    void BecomeReady() { SetStatus(ServiceStatus::Ready); }
    // The base call keeps IsPaused correct. The list records each call in order, so a pause that
    // is delivered twice or not at all shows up as a list of another length.
    void Pause(bool paused) override
    {
        Service::Pause(paused);
        pauses.push_back(paused);
    }
    bool initialized = false;
    std::vector<bool> pauses;
};

// Each instance of the test bench needs a class of its own: objects are bound by class.
template <int N> class PlainService final : public Core::Services::Service {
public:
    void Pause(bool paused) override
    {
        Service::Pause(paused);
        pauses.push_back(paused);
    }
    std::vector<bool> pauses;
};

// Puts a held-back service next to a plain one: the plain service can be Ready while the subsystem
// as a whole is still NotReady.
class SlowSubsystem final : public Core::Subsystems::Subsystem {
public:
    // The services are added in Awake, so both pointers are set once AddSubsystem returns. Tests
    // use slow->late before the first frame and rely on that.
    void Awake() override
    {
        late = AddService<LateService>();
        plain = AddService<PlainService<0>>();
    }
    LateService* late = nullptr;
    PlainService<0>* plain = nullptr;
};

// N is passed on to PlainService, so QuickSubsystem<1> and QuickSubsystem<2> bring services of
// different classes and can share one App. Number 0 is taken by SlowSubsystem.
template <int N> class QuickSubsystem final : public Core::Subsystems::Subsystem {
public:
    void Awake() override { plain = AddService<PlainService<N>>(); }
    // Counts instead of setting a flag, so that a second call during startup would fail the check
    // for exactly 1.
    void AdditionalStart() override { additionalStarts++; }
    PlainService<N>* plain = nullptr;
    int additionalStarts = 0;
};

}  // namespace StartupFakes

namespace {

using namespace StartupFakes;
using Core::App;

class Startup : public CoreTest {
protected:
    // Lists the statuses in the order the subsystems were added. It dereferences App::Instance, so
    // the App object must exist before the call.
    std::vector<SubsystemStatus> Statuses() const
    {
        std::vector<SubsystemStatus> all;
        for (auto* s : App::Instance->Subsystems()) all.push_back(s->GetStatus());
        return all;
    }
};

TEST_F(Startup, ALateServiceHoldsEveryLaterStep)
{
    App::CreateAppObject();
    // The slow subsystem goes between two quick ones, so the status list shows that neither the
    // one before it nor the one after it gets ahead.
    auto* quick = App::AddSubsystem<QuickSubsystem<1>>();
    auto* slow = App::AddSubsystem<SlowSubsystem>();
    auto* last = App::AddSubsystem<QuickSubsystem<2>>();
    EXPECT_EQ(quick->GetStatus(), SubsystemStatus::Offline);

    // Far more frames than it takes to reach the barrier (the pause test is there after 3), so
    // this also shows that startup stays held and does not time out within them.
    RunFrames(10);
    // Steps 2 to 5 ran: settings exist, the map is built, every subsystem was initialized...
    ASSERT_NE(App::GetSettings(), nullptr);
    EXPECT_TRUE(slow->late->initialized);
    EXPECT_EQ(quick->plain->GetStatus(), ServiceStatus::Ready);
    // ...but nobody passes the Ready barrier while one service is late.
    EXPECT_EQ(Statuses(), (std::vector{SubsystemStatus::Ready, SubsystemStatus::NotReady, SubsystemStatus::Ready}));
    EXPECT_EQ(last->plain->GetStatus(), ServiceStatus::Ready) << "Run was not called";
    // The missing GameLoader is reported at the end of startup, so this text serves as the end
    // marker: 0 while held, 1 once startup has finished.
    EXPECT_EQ(log->Count("Failed to find GameLoader"), 0u);

    // The only change between the two halves of the test, so all progress from here on is due to
    // this one service.
    slow->late->BecomeReady();
    RunFrames(10);
    EXPECT_EQ(Statuses(), (std::vector{SubsystemStatus::Running, SubsystemStatus::Running, SubsystemStatus::Running}));
    EXPECT_EQ(slow->late->GetStatus(), ServiceStatus::Running);
    EXPECT_EQ(log->Count("Failed to find GameLoader"), 1u);
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Error, "Failed to find GameLoader"));
    EXPECT_EQ(quick->additionalStarts, 1);
    EXPECT_EQ(log->Count(Engine::LogLevel::Info), 0u) << "subsystems log nothing while they pass the barriers";
}

TEST_F(Startup, PauseReachesEverySubsystemAndServiceEvenBeforeStartupEnds)
{
    App::CreateAppObject();
    auto* quick = App::AddSubsystem<QuickSubsystem<1>>();
    auto* slow = App::AddSubsystem<SlowSubsystem>();
    RunFrames(3);  // still held at the Ready barrier
    // The pause comes in through the world, as it would from the platform, and not by a call on
    // App. The subsystems and services must get it although none of them is Running yet.
    world->SetApplicationPaused(true);
    EXPECT_TRUE(quick->IsPaused());
    EXPECT_TRUE(slow->IsPaused());
    EXPECT_TRUE(slow->plain->IsPaused());
    world->SetApplicationPaused(false);
    // Exactly one true and one false: each service hears of a change once, even though startup has
    // not finished.
    EXPECT_EQ(quick->plain->pauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(slow->late->pauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(slow->plain->pauses, (std::vector<bool>{true, false}));
    EXPECT_FALSE(slow->late->IsPaused());
}

TEST_F(Startup, GetMatchesExactClassesAndGetTAlsoImplementers)
{
    App::CreateAppObject();
    auto* quick = App::AddSubsystem<QuickSubsystem<1>>();
    auto* slow = App::AddSubsystem<SlowSubsystem>();
    // Released before the first frame, so Ready is set before Initialize runs. That works because
    // LateService::Initialize leaves the status alone.
    slow->late->BecomeReady();
    RunFrames(12);

    EXPECT_EQ(App::Get(typeid(SlowSubsystem)), slow);
    EXPECT_EQ(App::Get(typeid(LateService)), slow->late);
    EXPECT_EQ(App::Get(typeid(PlainService<1>)), quick->plain);
    // Several services match the base class and the first one wins. quick was added before slow,
    // so its service comes first.
    EXPECT_EQ(App::Get<Core::Services::Service>(), quick->plain) << "services in GetAllServices order";
    EXPECT_EQ(App::Get(typeid(IClock)), nullptr) << "an interface matches no exact class";
    EXPECT_EQ(App::Get<IClock>(), slow->late);
    EXPECT_NE(App::Get(typeid(Core::Settings::GameSettings)), nullptr);
    EXPECT_EQ(App::Get<Core::Settings::GameSettings>(), App::GetSettings()->GameSettings());
    EXPECT_EQ(App::Get<Core::Subsystems::Subsystem>(), quick) << "subsystems are searched first";
    EXPECT_EQ(App::GetAll<Core::Subsystems::Subsystem>().size(), 2u);
    EXPECT_EQ(App::GetAll<QuickSubsystem<1>>(), std::vector<QuickSubsystem<1>*>{quick});
    EXPECT_EQ(App::GetAllServices(), (std::vector<Core::Services::IService*>{quick->plain, slow->late, slow->plain}));
    // Bindings are untyped pointers, so the address must be that of the IClock part. LateService
    // has two bases and its IClock part lies at another address than the object itself; without
    // the inner cast the comparison would use the wrong one.
    EXPECT_EQ(App::GetInjectionBinding(typeid(IClock)), static_cast<void*>(static_cast<IClock*>(slow->late)));
    // A class with an injection alias is bound under the alias and not under its own type.
    EXPECT_EQ(App::GetInjectionBinding(typeid(LateService)), nullptr);
}

TEST_F(Startup, InitializeAddsTheFiveSubsystemsInOrderAndBootsToTheHandOver)
{
    App::Initialize();
    ASSERT_NE(App::Instance, nullptr);
    Engine::GameObject& object = App::Instance->GetGameObject();
    EXPECT_EQ(object.Name(), "App");
    EXPECT_EQ(object.hideFlags, 63);
    EXPECT_TRUE(object.SurvivesSceneLoad());
    const auto& subsystems = App::Instance->Subsystems();
    // Fatal on purpose: the checks below index elements 0 to 4.
    ASSERT_EQ(subsystems.size(), 5u);
    // typeid of the dereferenced pointer gives the class of the object itself, so a class derived
    // from the expected one would not pass.
    EXPECT_EQ(typeid(*subsystems[0]), typeid(Core::Subsystems::AudioSubsystem));
    EXPECT_EQ(typeid(*subsystems[1]), typeid(Core::Subsystems::GameSubsystem));
    EXPECT_EQ(typeid(*subsystems[2]), typeid(Core::Subsystems::NativeSubsystem));
    EXPECT_EQ(typeid(*subsystems[3]), typeid(Core::Subsystems::UtilsSubsystem));
    EXPECT_EQ(typeid(*subsystems[4]), typeid(Core::Subsystems::DisplaySubsystem));
    // Each subsystem created its services at once (how many depends on the services built so far).
    ASSERT_NE(App::Get<Core::Services::DelayedCallService>(), nullptr);

    RunFrames(12);
    EXPECT_EQ(App::GetSettings()->ActiveSettings().size(), 6u) << "no Settings object: defaults on App";
    EXPECT_EQ(&App::GetSettings()->GetGameObject(), &object);
    // The service is found under its interface, whereas the subsystem below is found under its own
    // class.
    EXPECT_NE(App::GetInjectionBinding(typeid(Core::Services::IDelayedCallService)), nullptr);
    EXPECT_NE(App::GetInjectionBinding(typeid(Core::Subsystems::UtilsSubsystem)), nullptr);
    EXPECT_EQ(log->Count("Failed to find GameLoader"), 1u);
    EXPECT_EQ(log->Count("Injection Error"), 0u);
    for (auto* s : subsystems) EXPECT_EQ(s->GetStatus(), SubsystemStatus::Running);
}

TEST_F(Startup, LaunchedIntoAnotherSceneLoadsSceneZeroFirst)
{
    std::vector<std::string> built;
    Engine::SceneManager::Register(0, "Startup", [&] {
        built.push_back("startup");
        Engine::GameObject::Create("Settings")->AddComponent<Core::Settings::SettingsContainer>();
    });
    Engine::SceneManager::Register(1, "Game", [&] { built.push_back("game"); });
    // Stands for a launch from a scene other than the first: scene 1 is active when
    // App::Initialize runs.
    Engine::SceneManager::LoadSceneNow(1);
    App::Initialize();
    EXPECT_EQ(Engine::SceneManager::ActiveSceneIndex(), 0);
    // Checked before any frame has run, so scene 0 was loaded within App::Initialize itself.
    EXPECT_EQ(built, (std::vector<std::string>{"game", "startup"}));
    RunFrames(12);
    // With a SettingsContainer in the scene, the App takes that one and not defaults on its own
    // object.
    EXPECT_EQ(
        App::GetSettings(), Engine::GameObject::Find("Settings")->GetComponent<Core::Settings::SettingsContainer>());
}

TEST_F(Startup, AnUnresolvableServiceDependencyEndsStartupAtInjection)
{
    struct NeedsMissing final : Core::Services::Service {
        // No SlowSubsystem is added in this test, so nothing implements IClock and the field
        // cannot be filled.
        IClock* _clock = nullptr;
        void DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const override
        {
            inject.Field(&NeedsMissing::_clock);
        }
    };
    struct Holder final : Core::Subsystems::Subsystem {
        void Awake() override { AddService<NeedsMissing>(); }
    };
    App::CreateAppObject();
    auto* holder = App::AddSubsystem<Holder>();
    RunFrames(12);
    // The compared text stops at "into", which keeps the name of the function-local struct out of
    // the check.
    EXPECT_TRUE(log->Contains("Injection Error: Can't inject 'StartupFakes.IClock' into"));
    EXPECT_EQ(holder->GetStatus(), SubsystemStatus::NotReady) << "no later step ran";
    EXPECT_EQ(log->Count("Failed to find GameLoader"), 0u);
}

TEST_F(Startup, NotificationsGoThroughTheAppHub)
{
    App::CreateAppObject();
    int calls = 0;
    // Kept in a variable because Unsubscribe must be given the same handler that was subscribed.
    auto handler = Core::Notifications::NotificationHandler::Function(
        [&](Core::Notifications::NotificationType, const Core::Notifications::NotificationParamsPtr&) { ++calls; });
    App::Instance->Subscribe(Core::Notifications::NotificationType::LoadNextLevel, handler);
    // Sent through the shared dispatcher but subscribed through the instance: the handler is
    // reached only if both lead to the same hub. The second dispatch comes after Unsubscribe, so
    // the total stays 1.
    App::SharedNotificationDispatcher()->Dispatch(Core::Notifications::NotificationType::LoadNextLevel);
    App::Instance->Unsubscribe(Core::Notifications::NotificationType::LoadNextLevel, handler);
    App::Instance->Dispatch(Core::Notifications::NotificationType::LoadNextLevel);
    EXPECT_EQ(calls, 1);
}

TEST_F(Startup, LogHelpersComposeTheirFormats)
{
    // Without arguments the text is logged as it stands, so braces in it are neither replaced nor
    // treated as an error.
    App::Log("plain {0} text");
    App::Log("level {0} of {1}", 3, 30);
    App::LogWarning("sound {0}", false);
    App::LogError(42);
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Info, "plain {0} text"));
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Info, "level 3 of 30"));
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Warning, "sound False"));
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Error, "42"));
}

}  // namespace
