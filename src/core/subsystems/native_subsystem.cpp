#include "core/subsystems/native_subsystem.h"

#include "core/services/local_notification_service.h"

namespace Core::Subsystems {

// Each service is added here, in its fixed place, by the change that brings it.
void NativeSubsystem::Awake()
{
    AddService<Services::LocalNotificationService>();
    _preferencesService = AddService<Services::PreferencesService>();
    _vibrationService = AddService<Services::VibrationService>();
}

}  // namespace Core::Subsystems
