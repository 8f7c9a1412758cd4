#pragma once
// Platform-facing services: local reminders, the preference store and vibration.

#include "core/subsystems/subsystem.h"

namespace Core::Subsystems {

class NativeSubsystem final : public Subsystem {
public:
    // Creates the services, in start-up order: LocalNotificationService, PreferencesService, VibrationService.
    void Awake() override;
};

}  // namespace Core::Subsystems
