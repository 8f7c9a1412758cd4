#pragma once
// A subsystem: owns a fixed set of services and moves them through start-up with itself.

#include "core/notifications/i_notification_dispatcher.h"
#include "core/services/i_service.h"
#include "core/subsystems/subsystem_status.h"

#include <vector>

namespace Core::Subsystems {

class ISubsystem {
public:
    virtual ~ISubsystem() = default;
    virtual bool IsPaused() const = 0;
    virtual void SetIsPaused(bool paused) = 0;
    virtual void Control() = 0;
    virtual const std::vector<Services::IService*>& GetAllServices() const = 0;
    virtual SubsystemStatus GetStatus() const = 0;
    virtual void Initialize(Notifications::INotificationDispatcher* dispatcher) = 0;
    virtual void Pause(bool paused) = 0;
    virtual void Run() = 0;
    virtual void StartSubsystem() = 0;
};

}  // namespace Core::Subsystems
