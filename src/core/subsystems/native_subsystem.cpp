#include "core/subsystems/native_subsystem.h"

namespace Core::Subsystems {

// Each service is added here, in its fixed place, by the change that brings it.
void NativeSubsystem::Awake()
{
    _preferencesService = AddService<Services::PreferencesService>();
    _vibrationService = AddService<Services::VibrationService>();
}

}  // namespace Core::Subsystems
