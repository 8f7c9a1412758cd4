#include "core/subsystems/game_subsystem.h"

namespace Core::Subsystems {

// Each service is added here, in its fixed place, by the change that brings it.
void GameSubsystem::Awake() {}

}  // namespace Core::Subsystems
