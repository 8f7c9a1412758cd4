#pragma once
// Sound effects and music.

#include "core/subsystems/subsystem.h"

namespace Core::Subsystems {

class AudioSubsystem final : public Subsystem {
public:
    // Creates the services, in start-up order: SoundService, MusicService.
    void Awake() override;
};

}  // namespace Core::Subsystems
