#pragma once
// Keeps a routine waiting while any of the subsystems reports a status other than the target.
// The subsystems must outlive the wait (they live for the whole run on the App object).

#include "core/subsystems/i_subsystem.h"

#include "engine/routine.h"

#include <vector>

namespace Core::Instructions {

class VerifySubsystemStatus final : public Engine::WaitInstruction {
public:
    VerifySubsystemStatus(Subsystems::SubsystemStatus target, std::vector<Subsystems::ISubsystem*> subsystems)
        : _target(target)
        , _subsystems(std::move(subsystems))
    {
    }
    bool KeepWaiting() override
    {
        for (Subsystems::ISubsystem* subsystem : _subsystems)
            if (subsystem->GetStatus() != _target) return true;
        return false;
    }

private:
    Subsystems::SubsystemStatus _target;
    std::vector<Subsystems::ISubsystem*> _subsystems;
};

}  // namespace Core::Instructions
