#pragma once
// Scene loading, the dialogs and the interface language.

#include "core/subsystems/subsystem.h"

namespace Core::Subsystems {

class DisplaySubsystem final : public Subsystem {
public:
    // Creates the services, in start-up order: LevelLoaderService, DialogsService, LocaleService.
    void Awake() override;
};

}  // namespace Core::Subsystems
