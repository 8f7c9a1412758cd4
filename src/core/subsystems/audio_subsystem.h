#pragma once
// Sound effects and music.

#include "core/services/music_service.h"
#include "core/services/sound_service.h"
#include "core/subsystems/subsystem.h"

namespace Core::Subsystems {

class AudioSubsystem final : public Subsystem {
public:
    // Creates the services, in start-up order: SoundService, MusicService.
    void Awake() override;

    Services::SoundService* GetSoundService() const { return _soundService; }
    Services::MusicService* GetMusicService() const { return _musicService; }

private:
    Services::SoundService* _soundService = nullptr;
    Services::MusicService* _musicService = nullptr;
};

}  // namespace Core::Subsystems
