#pragma once
// A framework service, driven through its statuses by its subsystem.

#include "core/notifications/i_notification_dispatcher.h"
#include "core/services/service_status.h"

namespace Core::Services {

class IService {
public:
    virtual ~IService() = default;
    virtual bool IsPaused() const = 0;
    virtual void SetIsPaused(bool paused) = 0;
    virtual ServiceStatus GetStatus() const = 0;
    virtual void Initialize(Notifications::INotificationDispatcher* dispatcher) = 0;
    virtual void Pause(bool paused) = 0;
    virtual void Run() = 0;
};

}  // namespace Core::Services
