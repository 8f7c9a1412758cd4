#pragma once
// The base of the five subsystems: a component on the App object that creates its services
// when it is created and moves them through start-up with itself:
//   Offline → NotReady (first frame) → Ready (Initialize, all services Ready) → Started
//   (StartSubsystem) → Running (Run, all services Running).
//
// A concrete subsystem creates its services in Awake, in their fixed order, one line each:
//
//   void UtilsSubsystem::Awake()
//   {
//       _delayedCallService = AddService<Services::DelayedCallService>();
//   }

#include "core/attributes/injectable.h"
#include "core/services/service.h"
#include "core/subsystems/i_subsystem.h"

#include "engine/component.h"
#include "engine/game_object.h"

namespace Core::Subsystems {

class Subsystem : public Engine::Component, public ISubsystem, public Attributes::Injectable {
public:
    bool IsPaused() const override { return _isPaused; }
    void SetIsPaused(bool paused) override { _isPaused = paused; }
    SubsystemStatus GetStatus() const override { return _status; }
    void Control() override;
    const std::vector<Services::IService*>& GetAllServices() const override { return Services; }
    void Initialize(Notifications::INotificationDispatcher* dispatcher) override;
    void Pause(bool paused) override;
    void Run() override;
    void StartSubsystem() override;
    // Runs on the subsystem's first frame, after the status becomes NotReady.
    virtual void AdditionalStart() { }
    virtual void SetStatus(SubsystemStatus status) { _status = status; }

    void Dispatch(Notifications::NotificationType type, const Notifications::NotificationParamsPtr& params = nullptr);
    // Waits until every service reports `serviceStatus`, then takes `subsystemStatus`.
    Engine::Routine WaitForServicesStatus(Services::ServiceStatus serviceStatus, SubsystemStatus subsystemStatus);

    void Start() override;

protected:
    // Adds service T as a component of this subsystem's object and appends it to Services.
    template <class T> T* AddService()
    {
        T* service = GetGameObject().AddComponent<T>();
        Services.push_back(service);
        return service;
    }

    std::vector<Services::IService*> Services;
    Notifications::INotificationDispatcher* _notificationDispatcher = nullptr;

private:
    SubsystemStatus _status = SubsystemStatus::Offline;
    bool _isPaused = false;
};

}  // namespace Core::Subsystems
