#include "core/subsystems/game_subsystem.h"

#include "core/services/social_service.h"

namespace Core::Subsystems {

// Each service is added here, in its fixed place, by the change that brings it.
void GameSubsystem::Awake()
{
    _gameOptionsService = AddService<Services::GameOptionsService>();
    _playerDataService = AddService<Services::PlayerDataService>();
    AddService<Services::SocialService>();
    _timeService = AddService<Services::TimeService>();
}

}  // namespace Core::Subsystems
