#pragma once
// The base of every framework service: a component on the App object that its subsystem drives
// Offline → Ready (Initialize) → Running (Run), with a pause flag, the shared dispatcher, and
// log lines prefixed "[Core.Services.SomeService] ".
//
// A service declares the notifications it wants in ObservedNotifications and handles them in
// OnNotification; Run subscribes them. Its interface is declared with CORE_INJECTION_ALIAS.

#include "core/attributes/injectable.h"
#include "core/composite_format.h"
#include "core/services/i_service.h"

#include "engine/component.h"
#include "engine/log.h"

#include <string>
#include <vector>

namespace Core::Services {

class Service : public Engine::Component, public IService, public Attributes::Injectable {
public:
    bool IsPaused() const override { return _isPaused; }
    void SetIsPaused(bool paused) override { _isPaused = paused; }
    ServiceStatus GetStatus() const override { return _status; }
    // The notification types Run subscribes to OnNotification; none by default.
    virtual std::vector<Notifications::NotificationType> ObservedNotifications() const { return {}; }
    void Initialize(Notifications::INotificationDispatcher* dispatcher) override;
    void Pause(bool paused) override;
    void Run() override;
    virtual void OnNotification(Notifications::NotificationType type, const Notifications::NotificationParamsPtr& params);
    virtual void SetStatus(ServiceStatus status);

    // Through the dispatcher received in Initialize; before it, nothing happens.
    void Dispatch(Notifications::NotificationType type, const Notifications::NotificationParamsPtr& params = nullptr);
    void Subscribe(Notifications::NotificationType type, const Notifications::NotificationHandler& handler);

    template <class... Args> void Log(std::string_view format, const Args&... args) const
    {
        Write(Engine::LogLevel::Info, Core::Format(format, args...));
    }
    template <class... Args> void LogError(std::string_view format, const Args&... args) const
    {
        Write(Engine::LogLevel::Error, Core::Format(format, args...));
    }
    template <class... Args> void LogWarning(std::string_view format, const Args&... args) const
    {
        Write(Engine::LogLevel::Warning, Core::Format(format, args...));
    }

    // Ends once the status is `status`; logs "Waiting" on every frame it waits.
    Engine::Routine WaitForStatus(ServiceStatus status);

protected:
    Notifications::INotificationDispatcher* _notificationsDispatcher = nullptr;

private:
    void Write(Engine::LogLevel level, const std::string& message) const;

    ServiceStatus _status = ServiceStatus::Offline;
    bool _isPaused = false;
};

}  // namespace Core::Services
