/*
 * Builds the application root and brings the game up. Initialize creates the App object and adds
 * the subsystems; the engine's Start then launches InitializeSystem, a coroutine that prepares
 * settings, injects dependencies, takes all subsystems through their states together and finally
 * starts the game loader. The static lookups work through Instance and give null or an empty list
 * without it. The order in which subsystems are added is the order of every later walk over them,
 * including lookups, injection, state changes and pausing.
 */
#include "core/app.h"

#include "integration/analytics/i_analytics_service.h"
#include "integration/subsystem/integration_subsystem.h"

#include "core/i_game_loader.h"
#include "core/injection_aliases_parser.h"
#include "core/instructions/verify_subsystem_status.h"
#include "core/subsystems/audio_subsystem.h"
#include "core/subsystems/display_subsystem.h"
#include "core/subsystems/game_subsystem.h"
#include "core/subsystems/native_subsystem.h"
#include "core/subsystems/utils_subsystem.h"

#include "engine/runtime.h"
#include "engine/scene_manager.h"
#include "engine/templates.h"
#include "engine/tweens.h"

namespace IntegrationLayer = Orbel::Client::Integration::Runtime::Subsystem;

namespace Core {

using Instructions::VerifySubsystemStatus;
using Subsystems::SubsystemStatus;

namespace {

constexpr int STARTUP_SCENE = 0;

}  // namespace

// The hub is held by a shared_ptr so that Hub() can hand out weak references that expire with it.
App::App()
    : _notificationDispatcher(std::make_shared<Notifications::NotificationDispatcher>())
{
}

App::~App()
{
    // Only the registered App clears the pointer; destroying an older one leaves its replacement
    // in place.
    if (Instance == this) Instance = nullptr;
}

void App::Initialize()
{
    // Without a current runtime the frame settings are skipped and the rest of the set-up goes on.
    if (Engine::Runtime::HasCurrent()) {
        Engine::Runtime& runtime = Engine::Runtime::Current();
        runtime.SetRunInBackground(false);
        runtime.SetTargetFrameRate(TARGET_FRAME_RATE);
    }
    Engine::Tweens::Init();  // the tweening library with its default options
    // Has to come before the scene load and the AddSubsystem calls: the object is marked to
    // survive a scene change, and AddSubsystem dereferences Instance without a check.
    CreateAppObject();
    // Switches only when another scene is active and the start-up scene exists. Active index 2
    // leads to a load of scene 0; index 0 or a negative index leaves things as they are.
    int active = Engine::SceneManager::ActiveSceneIndex();
    if (active >= 0 && active != STARTUP_SCENE && Engine::SceneManager::Has(STARTUP_SCENE))
        Engine::SceneManager::LoadSceneNow(STARTUP_SCENE);

    AddSubsystem<Subsystems::AudioSubsystem>();
    AddSubsystem<Subsystems::GameSubsystem>();
    AddSubsystem<Subsystems::NativeSubsystem>();
    AddSubsystem<Subsystems::UtilsSubsystem>();
    AddSubsystem<Subsystems::DisplaySubsystem>();
}

App& App::CreateAppObject()
{
    Engine::GameObject* object = Engine::GameObject::Create("App");
    object->hideFlags = FULL_HIDE_FLAGS;
    object->DontDestroyOnLoad();
    // Instance is assigned after AddComponent has returned, so code in the App constructor cannot
    // rely on it.
    Instance = object->AddComponent<App>();
    return *Instance;
}

Attributes::Injectable* App::Get(const std::type_info& type)
{
    // The dereferenced pointers below give typeid the object's actual class, so asking for an
    // interface or base class finds nothing; Get<T>() is the form for that. The first match wins.
    if (!Instance) return nullptr;
    for (Subsystems::Subsystem* s : Instance->_subsystems)
        if (typeid(*s) == type) return s;
    // IService pointers are cast across to Injectable, which gives nullptr for a service that is
    // not one.
    for (Services::IService* s : GetAllServices())
        if (typeid(*s) == type) return dynamic_cast<Attributes::Injectable*>(s);
    if (Settings::SettingsContainer* settings = GetSettings())
        for (Settings::ISettings* s : settings->ActiveSettings())
            if (typeid(*s) == type) return s;
    return nullptr;
}

std::vector<Services::IService*> App::GetAllServices()
{
    // Collected anew on each call, so services added since the last call are included. The list
    // comes from Instance, even when a member function of another App asks.
    std::vector<Services::IService*> all;
    if (!Instance) return all;
    for (Subsystems::Subsystem* s : Instance->_subsystems)
        for (Services::IService* service : s->GetAllServices()) all.push_back(service);
    return all;
}

void App::Dispatch(Notifications::NotificationType type, const Notifications::NotificationParamsPtr& params)
{
    _notificationDispatcher->Dispatch(type, params);
}

void App::Subscribe(Notifications::NotificationType type, const Notifications::NotificationHandler& handler)
{
    _notificationDispatcher->Subscribe(type, handler);
}

void App::Unsubscribe(Notifications::NotificationType type, const Notifications::NotificationHandler& handler)
{
    _notificationDispatcher->Unsubscribe(type, handler);
}

void App::Start()
{
    // Only starts the sequence; start-up then spreads over several frames.
    StartCoroutine(InitializeSystem());
    GetGameObject().DontDestroyOnLoad();
}

void App::OnApplicationPause(bool paused) { StartCoroutine(paused ? PauseSystem() : ResumeSystem()); }

void App::GenerateInjectionsMap()
{
    // Rebuilds the candidate list in lookup order: subsystems, services, active settings. Settings
    // are left out if _settingsContainer is not set yet, which is why InitializeSystem stores the
    // container first.
    std::vector<Attributes::Injectable*> objects;
    for (Subsystems::Subsystem* s : _subsystems) objects.push_back(s);
    for (Services::IService* s : GetAllServices()) objects.push_back(dynamic_cast<Attributes::Injectable*>(s));
    if (Settings::SettingsContainer* settings = _settingsContainer.Get())
        for (Settings::ISettings* s : settings->ActiveSettings()) objects.push_back(s);
    InjectionAliasesParser::AppendInjectionMap(objects, _injectionMap, true);
}

Engine::Routine App::InitializeSystem()
{
    // A copy made once, as the interface pointers the barriers take. Subsystems have to be added
    // before this point for the barriers to wait for them.
    std::vector<Subsystems::ISubsystem*> subsystems(_subsystems.begin(), _subsystems.end());
    // The barriers wait whole frames and nothing moves on screen meanwhile: those frames run
    // back to back instead of a thirtieth of a second apart, until the loader takes over.
    struct Unpaced {
        // A scope guard: being a local of the coroutine, it restores pacing at every co_return
        // below, and also if the coroutine is destroyed while suspended.
        Unpaced() { Set(false); }
        ~Unpaced() { Set(true); }
        static void Set(bool paced)
        {
            if (Engine::Runtime::HasCurrent()) Engine::Runtime::Current().SetFramePacing(paced);
        }
    } unpaced;

    // 1. Every subsystem has had its first frame.
    co_await VerifySubsystemStatus(SubsystemStatus::NotReady, subsystems);

    // 2. Settings.
    Settings::SettingsContainer* container = nullptr;
    // A container on a "Settings" object takes precedence; otherwise a new one is added to the App
    // object, so container is set from here on.
    if (Engine::GameObject* settingsObject = Engine::GameObject::Find("Settings"))
        container = settingsObject->GetComponent<Settings::SettingsContainer>();
    if (!container) container = GetGameObject().AddComponent<Settings::SettingsContainer>();
    _settingsContainer = container;
    container->FinalizeSettings();

    // 3. and 4. The injection map, then every subsystem and service.
    GenerateInjectionsMap();
    // Injection starts only after the map is complete, so a subsystem can receive a service that
    // belongs to one later in the list.
    for (Subsystems::Subsystem* s : _subsystems) Inject(*s);
    // Covers the services that exist at this moment; one created in a later phase is not reached
    // by this loop.
    for (Services::IService* s : GetAllServices())
        if (auto* injectable = dynamic_cast<Attributes::Injectable*>(s)) Inject(*injectable);

    // 5. to 8. The status barriers.
    for (Subsystems::Subsystem* s : _subsystems) s->Initialize(this);
    // Each barrier holds back the next phase until all subsystems have arrived, so a subsystem may
    // rely on the others having finished the previous phase, whatever their order in the list.
    co_await VerifySubsystemStatus(SubsystemStatus::Ready, subsystems);
    for (Subsystems::Subsystem* s : _subsystems) s->StartSubsystem();
    co_await VerifySubsystemStatus(SubsystemStatus::Started, subsystems);
    for (Subsystems::Subsystem* s : _subsystems) s->Run();
    co_await VerifySubsystemStatus(SubsystemStatus::Running, subsystems);

    // 9. Hand-over to the game loader.
    if (!DevelopmentScene.empty()) {
        Log("Development scene {0}: no game loader", DevelopmentScene);
        co_return;
    }
    Settings::GameSettings* gameSettings = container->GameSettings();
    if (gameSettings && !gameSettings->loader.empty()) {
        Engine::GameObject* instance = Engine::Templates::Instantiate(gameSettings->loader);
        // A failed instantiation and an object without an IGameLoader end in the same error.
        IGameLoader* loader = instance ? instance->GetComponent<IGameLoader>() : nullptr;
        if (!loader) {
            LogError("Failed to find GameLoader");
            co_return;
        }
        // Analytics is started before Load, so it is already running when the game begins to load.
        // Either lookup may give null, and loading then goes ahead without it.
        if (auto* integration = IntegrationLayer::IntegrationSubsystem::Instance())
            if (auto* analytics = integration->AnalyticsService()) analytics->RunInstant();
        // The root is kept as a WeakRef and is available through GameRoot().
        SetGameRoot(loader->Load());
        co_return;
    }
    // Reached when there are no game settings or the loader name is empty. The subsystems stay
    // running, but no game root is set.
    LogError("Failed to find GameLoader");
}

Engine::Routine App::PauseSystem()
{
    // There is no co_await in this coroutine or in ResumeSystem, so all subsystems are switched in
    // one go, with no frame in which only some are paused.
    for (Subsystems::Subsystem* s : _subsystems) s->Pause(true);
    co_return;
}

Engine::Routine App::ResumeSystem()
{
    for (Subsystems::Subsystem* s : _subsystems) s->Pause(false);
    co_return;
}

}  // namespace Core
