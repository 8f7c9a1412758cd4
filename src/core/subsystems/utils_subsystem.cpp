/*
 * Creates the delayed-call service and keeps its pointer for the getter.
 */
#include "core/subsystems/utils_subsystem.h"

namespace Core::Subsystems {

void UtilsSubsystem::Awake() { _delayedCallService = AddService<Services::DelayedCallService>(); }

}  // namespace Core::Subsystems
