#include "core/subsystems/display_subsystem.h"

namespace Core::Subsystems {

// Each service is added here, in its fixed place, by the change that brings it.
void DisplaySubsystem::Awake() {}

}  // namespace Core::Subsystems
