#pragma once
#include <string>
// The application root: a component on the persistent "App" object, created by the engine's
// before-first-scene entry App::Initialize. It owns the notification hub, the five subsystems
// (each with its services), the injection map and the settings container, and runs start-up as
// a fixed sequence of status barriers (see InitializeSystem) before handing control to the game
// loader.
//
// Lookups: Get(type) matches exact classes (subsystems, then services, then active settings);
// Get<T>() matches anything that is a T. Injection: Inject(object) fills fields, then
// properties, and throws InjectionException on failure.

#include "core/attributes/injectable.h"
#include "core/composite_format.h"
#include "core/injection_map.h"
#include "core/injector.h"
#include "core/notifications/notification_dispatcher.h"
#include "core/services/i_service.h"
#include "core/settings/settings_container.h"
#include "core/subsystems/subsystem.h"

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/log.h"

#include <memory>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace Core {

class App final : public Engine::Component, public Notifications::INotificationDispatcher {
public:
    static constexpr int TARGET_FRAME_RATE = 30;
    // The engine's full hide flag set: hidden from tools, never saved or unloaded.
    static constexpr int FULL_HIDE_FLAGS = 63;

    // The single instance, set by Initialize (or CreateAppObject), cleared when it is destroyed.
    static inline App* Instance = nullptr;
    // Set by the harness for a development scene (--scene): the start-up passes its barriers but
    // hands over to no game loader, so the scene stays on screen.
    static inline std::string DevelopmentScene;

    App();
    ~App() override;

    // The engine's before-first-scene entry.
    static void Initialize();
    // Creates the persistent "App" object with its App component and sets Instance (step 3 of
    // Initialize; tests use it to build an App with subsystems of their own).
    static App& CreateAppObject();

    static Notifications::INotificationDispatcher* SharedNotificationDispatcher() { return Instance; }
    static Settings::SettingsContainer* GetSettings()
    {
        return Instance ? Instance->_settingsContainer.Get() : nullptr;
    }

    // The injector every injection goes through; its resolver is GetInjectionBinding.
    static Injector& DependencyInjector();
    // Fields, then properties.
    static void Inject(Attributes::Injectable& object);
    static void InjectFields(Attributes::Injectable& object);
    static void InjectProperties(Attributes::Injectable& object);
    static void InjectDependencies(Attributes::Injectable& object) { Inject(object); }
    static void InjectFieldDependencies(Attributes::Injectable& object) { InjectFields(object); }
    static void InjectPropertyDependencies(Attributes::Injectable& object) { InjectProperties(object); }
    // The object bound under exactly `type`, as a pointer to that type, or nullptr.
    static void* GetInjectionBinding(const std::type_info& type);

    // Engine log at information, error and warning level. The format forms use "{0}" placeholders.
    template <class T> static void Log(const T& object) { Engine::Log::Write(Engine::LogLevel::Info, ToText(object)); }
    template <class... Args> static void Log(std::string_view format, const Args&... args)
    {
        Engine::Log::Write(Engine::LogLevel::Info, Format(format, args...));
    }
    template <class T> static void LogError(const T& object)
    {
        Engine::Log::Write(Engine::LogLevel::Error, ToText(object));
    }
    template <class... Args> static void LogError(std::string_view format, const Args&... args)
    {
        Engine::Log::Write(Engine::LogLevel::Error, Format(format, args...));
    }
    template <class T> static void LogWarning(const T& object)
    {
        Engine::Log::Write(Engine::LogLevel::Warning, ToText(object));
    }
    template <class... Args> static void LogWarning(std::string_view format, const Args&... args)
    {
        Engine::Log::Write(Engine::LogLevel::Warning, Format(format, args...));
    }

    // Adds subsystem T to the App object and appends it to the list.
    template <class T> static T* AddSubsystem()
    {
        T* subsystem = Instance->GetGameObject().template AddComponent<T>();
        Instance->_subsystems.push_back(subsystem);
        return subsystem;
    }

    static Attributes::Injectable* Get(const std::type_info& type);
    template <class T> static T* Get()
    {
        if (!Instance) return nullptr;
        for (Subsystems::Subsystem* s : Instance->_subsystems)
            if (T* t = dynamic_cast<T*>(s)) return t;
        for (Services::IService* s : GetAllServices())
            if (T* t = dynamic_cast<T*>(s)) return t;
        if (Settings::SettingsContainer* settings = GetSettings())
            for (Settings::ISettings* s : settings->ActiveSettings())
                if (T* t = dynamic_cast<T*>(s)) return t;
        return nullptr;
    }
    template <class T> static std::vector<T*> GetAll()
    {
        std::vector<T*> all;
        if (!Instance) return all;
        for (Subsystems::Subsystem* s : Instance->_subsystems)
            if (T* t = dynamic_cast<T*>(s)) all.push_back(t);
        return all;
    }
    static std::vector<Services::IService*> GetAllServices();

    // INotificationDispatcher, forwarded to the hub.
    void Dispatch(
        Notifications::NotificationType type, const Notifications::NotificationParamsPtr& params = nullptr) override;
    void Subscribe(Notifications::NotificationType type, const Notifications::NotificationHandler& handler) override;
    void Unsubscribe(Notifications::NotificationType type, const Notifications::NotificationHandler& handler) override;
    // The hub itself, for subscriptions that must notice when it is gone.
    std::weak_ptr<Notifications::INotificationDispatcher> Hub() const { return _notificationDispatcher; }

    Engine::GameObject* GameRoot() const { return _gameRoot.Get(); }
    void SetGameRoot(Engine::GameObject* root) { _gameRoot = root; }
    const std::vector<Subsystems::Subsystem*>& Subsystems() const { return _subsystems; }
    const InjectionMap& InjectionBindings() const { return _injectionMap; }

    void GenerateInjectionsMap();
    // Binds more objects the way GenerateInjectionsMap does (harnesses that skip start-up).
    void AppendInjectionBindings(const std::vector<Attributes::Injectable*>& objects);
    Engine::Routine InitializeSystem();
    Engine::Routine PauseSystem();
    Engine::Routine ResumeSystem();

    void Start() override;
    void OnApplicationPause(bool paused) override;

private:
    InjectionMap _injectionMap;
    std::shared_ptr<Notifications::NotificationDispatcher> _notificationDispatcher;
    std::vector<Subsystems::Subsystem*> _subsystems;
    Engine::WeakRef<Engine::GameObject> _gameRoot;
    Engine::WeakRef<Settings::SettingsContainer> _settingsContainer;
};

}  // namespace Core
