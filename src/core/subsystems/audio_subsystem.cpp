#include "core/subsystems/audio_subsystem.h"

namespace Core::Subsystems {

// Each service is added here, in its fixed place, by the change that brings it.
void AudioSubsystem::Awake()
{
    _soundService = AddService<Services::SoundService>();
    _musicService = AddService<Services::MusicService>();
}

}  // namespace Core::Subsystems
