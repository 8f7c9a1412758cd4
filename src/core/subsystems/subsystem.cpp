/*
 * Moves a group of services through start-up by forwarding each step to them in the order they
 * were added. Initialize and Run then start a coroutine that sets the next status once the
 * services have caught up, so neither call's return means the status has been reached.
 * StartSubsystem sets its status at once and checks nothing.
 */
#include "core/subsystems/subsystem.h"

#include "core/instructions/verify_service_status.h"

namespace Core::Subsystems {

void Subsystem::Start()
{
    SetStatus(SubsystemStatus::NotReady);
    AdditionalStart();
}

void Subsystem::Control() { SetStatus(SubsystemStatus::Controlling); }

void Subsystem::Initialize(Notifications::INotificationDispatcher* dispatcher)
{
    // Stored before the loop, so Dispatch already works if a service triggers it while
    // initializing.
    _notificationDispatcher = dispatcher;
    for (Services::IService* service : Services) service->Initialize(dispatcher);
    StartCoroutine(WaitForServicesStatus(Services::ServiceStatus::Ready, SubsystemStatus::Ready));
}

void Subsystem::StartSubsystem() { SetStatus(SubsystemStatus::Started); }

void Subsystem::Run()
{
    for (Services::IService* service : Services) service->Run();
    StartCoroutine(WaitForServicesStatus(Services::ServiceStatus::Running, SubsystemStatus::Running));
}

void Subsystem::Pause(bool paused)
{
    SetIsPaused(paused);
    for (Services::IService* service : Services) service->Pause(paused);
}

void Subsystem::Dispatch(Notifications::NotificationType type, const Notifications::NotificationParamsPtr& params)
{
    // Notifications sent before Initialize are dropped silently.
    if (_notificationDispatcher) _notificationDispatcher->Dispatch(type, params);
}

Engine::Routine Subsystem::WaitForServicesStatus(Services::ServiceStatus serviceStatus, SubsystemStatus subsystemStatus)
{
    co_await Instructions::VerifyServiceStatus(serviceStatus, Services);
    SetStatus(subsystemStatus);
}

}  // namespace Core::Subsystems
