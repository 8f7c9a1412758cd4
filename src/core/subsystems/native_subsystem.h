#pragma once
// Platform-facing services: local reminders, the preference store and vibration.

#include "core/services/preferences_service.h"
#include "core/services/vibration_service.h"
#include "core/subsystems/subsystem.h"

namespace Core::Subsystems {

class NativeSubsystem final : public Subsystem {
public:
    // Creates the services, in start-up order: LocalNotificationService, PreferencesService, VibrationService.
    void Awake() override;

    Services::PreferencesService* GetPreferencesService() const { return _preferencesService; }
    Services::VibrationService* GetVibrationService() const { return _vibrationService; }

private:
    Services::PreferencesService* _preferencesService = nullptr;
    Services::VibrationService* _vibrationService = nullptr;
};

}  // namespace Core::Subsystems
