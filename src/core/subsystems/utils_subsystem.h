#pragma once
// The framework's toolbox services.

#include "core/services/delayed_call_service.h"
#include "core/subsystems/subsystem.h"

namespace Core::Subsystems {

class UtilsSubsystem final : public Subsystem {
public:
    // Creates the services, in start-up order: DelayedCallService.
    void Awake() override;

    Services::DelayedCallService* GetDelayedCallService() const { return _delayedCallService; }

private:
    Services::DelayedCallService* _delayedCallService = nullptr;
};

}  // namespace Core::Subsystems
