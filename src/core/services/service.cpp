/*
 * Carries a service through its start-up: Initialize stores the dispatcher and makes the service
 * Ready, then Run makes it Running and subscribes its observed notifications. Run has to follow
 * Initialize, or nothing is subscribed. Dispatch and Subscribe use the same stored dispatcher.
 */
#include "core/services/service.h"

#include "engine/type_name.h"

namespace Core::Services {

using Notifications::NotificationHandler;
using Notifications::NotificationParamsPtr;
using Notifications::NotificationType;

void Service::Initialize(Notifications::INotificationDispatcher* dispatcher)
{
    _notificationsDispatcher = dispatcher;
    SetStatus(ServiceStatus::Ready);
}

void Service::Pause(bool paused) { SetIsPaused(paused); }

void Service::Run()
{
    SetStatus(ServiceStatus::Running);
    std::vector<NotificationType> observed = ObservedNotifications();
    if (observed.empty() || !_notificationsDispatcher) return;
    // The bound member is virtual, so a notification reaches the derived class's override.
    NotificationHandler handler = NotificationHandler::Bind(this, &Service::OnNotification);
    for (NotificationType type : observed) _notificationsDispatcher->Subscribe(type, handler);
}

void Service::OnNotification(NotificationType, const NotificationParamsPtr&) { }

void Service::SetStatus(ServiceStatus status) { _status = status; }

void Service::Dispatch(NotificationType type, const NotificationParamsPtr& params)
{
    if (_notificationsDispatcher) _notificationsDispatcher->Dispatch(type, params);
}

void Service::Subscribe(NotificationType type, const NotificationHandler& handler)
{
    if (_notificationsDispatcher) _notificationsDispatcher->Subscribe(type, handler);
}

Engine::Routine Service::WaitForStatus(ServiceStatus status)
{
    // Tests for equality, not order: a status that already matches ends the routine without
    // waiting a frame, while one that has passed the target does not match.
    while (GetStatus() != status) {
        Log("Waiting");
        co_await Engine::NextFrame{};
    }
}

void Service::Write(Engine::LogLevel level, const std::string& message) const
{
    Engine::Log::Write(level, Core::Format("[{0}] {1}", Engine::TypeNameOf(*this), message));
}

}  // namespace Core::Services
