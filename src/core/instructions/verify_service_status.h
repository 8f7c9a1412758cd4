#pragma once
// Keeps a routine waiting while any of the services reports a status other than the target.
// The services must outlive the wait (they live for the whole run on the App object).

#include "core/services/i_service.h"

#include "engine/routine.h"

#include <vector>

namespace Core::Instructions {

class VerifyServiceStatus final : public Engine::WaitInstruction {
public:
    VerifyServiceStatus(Services::ServiceStatus target, std::vector<Services::IService*> services)
        : _target(target)
        , _services(std::move(services))
    {
    }
    bool KeepWaiting() override
    {
        for (Services::IService* service : _services)
            if (service->GetStatus() != _target) return true;
        return false;
    }

private:
    Services::ServiceStatus _target;
    std::vector<Services::IService*> _services;
};

}  // namespace Core::Instructions
