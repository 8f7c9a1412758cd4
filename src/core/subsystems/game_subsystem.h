#pragma once
// Game options, player data, the leaderboard and the session timers.

#include "core/services/game_options_service.h"
#include "core/services/player_data_service.h"
#include "core/services/time_service.h"
#include "core/subsystems/subsystem.h"

namespace Core::Subsystems {

class GameSubsystem final : public Subsystem {
public:
    // Creates the services, in start-up order: GameOptionsService, PlayerDataService, SocialService, TimeService.
    void Awake() override;

    Services::GameOptionsService* GetGameOptionsService() const { return _gameOptionsService; }
    Services::PlayerDataService* GetPlayerDataService() const { return _playerDataService; }
    Services::TimeService* GetTimeService() const { return _timeService; }

private:
    Services::GameOptionsService* _gameOptionsService = nullptr;
    Services::PlayerDataService* _playerDataService = nullptr;
    Services::TimeService* _timeService = nullptr;
};

}  // namespace Core::Subsystems
