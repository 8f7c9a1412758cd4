#pragma once
// Game options, player data, the leaderboard and the session timers.

#include "core/subsystems/subsystem.h"

namespace Core::Subsystems {

class GameSubsystem final : public Subsystem {
public:
    // Creates the services, in start-up order: GameOptionsService, PlayerDataService, SocialService, TimeService.
    void Awake() override;
};

}  // namespace Core::Subsystems
