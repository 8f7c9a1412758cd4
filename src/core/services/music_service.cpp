/*
 * Plays one looping music track and switches it on and off with fades that run as coroutines.
 * ToggleMusicState leads to SetMusicState, which ignores an unchanged state, finds the clip and
 * hands a fade to StartFade. SetIsEnabled is separate: it pauses or resumes the player and leaves
 * the music state alone. Run has to come first, because it creates the player.
 */
#include "core/services/music_service.h"

#include "core/attributes/inject.h"
#include "core/services/game_audio_device.h"
#include "core/services/i_game_options_service.h"
#include "core/services/sounds.h"
#include "core/settings/game_audio_settings.h"
#include "core/settings/sound_settings.h"

#include "engine/audio_clip.h"
#include "engine/audio_device.h"
#include "engine/audio_source.h"
#include "engine/resources.h"

#include <any>
#include <filesystem>

namespace Core::Services {

using Notifications::NotificationParamsPtr;
using Notifications::NotificationType;

MusicService::MusicService() = default;

MusicService::~MusicService()
{
    // The player goes before the clip it may still be playing.
    _musicSource.reset();
    _musicClip.reset();
}

void MusicService::DeclareInjections(Attributes::InjectionDeclaration& inject) const
{
    Service::DeclareInjections(inject);
    inject.Field(&MusicService::_gameAudioSettings);
    inject.Field(&MusicService::_gameOptionsService);
    inject.Field(&MusicService::_soundSettings);
}

std::vector<NotificationType> MusicService::ObservedNotifications() const
{
    return {NotificationType::ToggleMusicState};
}

void MusicService::OnNotification(NotificationType type, const NotificationParamsPtr& params)
{
    if (type != NotificationType::ToggleMusicState) return;
    if (!params) throw std::bad_any_cast();
    SetMusicState(params->As<bool>());
}

void MusicService::Run()
{
    Service::Run();
    _device = GameAudioDevice::Acquire();
    const std::string channel = _gameAudioSettings ? _gameAudioSettings->musicChannel : std::string();
    GameAudioDevice::EnsureChannel(*_device, channel);
    _musicSource = std::make_unique<Engine::AudioSource>(*_device);
    _musicSource->SetChannel(channel);
}

void MusicService::SetIsEnabled(bool enabled)
{
    // Remembered even before the player exists, since PlayMusic_co consults it when a track
    // starts.
    _isEnabled = enabled;
    if (!_musicSource) return;
    if (enabled)
        _musicSource->UnPause();
    else
        _musicSource->Pause();
}

void MusicService::SetMusicState(bool state)
{
    if (state == _musicState || !_musicSource) return;
    if (!state) {
        // Off counts at once, while the fade is still running, so switching on again during the
        // fade is treated as a change.
        _musicState = false;
        StartFade(StopMusic_co());
        return;
    }
    std::shared_ptr<Engine::AudioClip> clip = FindMusicClip();
    // The state stays off here, so the next request to switch on is not dismissed as unchanged and
    // searches again.
    if (!clip) return;
    StartFade(PlayMusic_co(std::move(clip)));
    _musicState = true;
}

void MusicService::StartFade(Engine::Routine routine)
{
    // One fade at a time: two would each set the volume every frame.
    if (_fade) StopCoroutine(_fade);
    _fade = StartCoroutine(std::move(routine));
}

std::shared_ptr<Engine::AudioClip> MusicService::FindMusicClip()
{
    if (_musicClip) return _musicClip;
    if (_soundSettings) {
        for (const std::string& path : _soundSettings->AudioClips) {
            // Compares the file name without folder and extension, so "audio/Music.ogg" counts as
            // "Music".
            if (std::filesystem::path(path).stem().string() != Sounds::Music) continue;
            _musicClip = Engine::AudioClip::Load(Engine::Resources::PathOf(path));
            return _musicClip;
        }
    }
    LogWarning("No music clip named \"{0}\"; the music stays off", Sounds::Music);
    return nullptr;
}

Engine::Routine MusicService::PlayMusic_co(std::shared_ptr<Engine::AudioClip> clip)
{
    co_await StopMusic_co();
    _musicSource->SetClip(std::move(clip));
    _musicSource->SetLoop(true);
    _musicSource->SetVolume(0);
    _musicSource->Play();
    // Started and then paused, so that a later SetIsEnabled(true) can resume it with UnPause; the
    // volume still climbs meanwhile.
    if (!_isEnabled) _musicSource->Pause();
    // Adding 0.1f ten times gives about 1.0000001, which fails the test, so full volume is not
    // reached.
    for (float v = 0; v <= 1.0f; v += FADE_STEP) {
        _musicSource->SetVolume(v);
        co_await Engine::NextFrame{};
    }
}

Engine::Routine MusicService::StopMusic_co()
{
    // The loop never sets 0: the player stops at its last positive volume, and PlayMusic_co resets
    // the volume before playing.
    for (float v = _musicSource->Volume(); v > 0; v -= FADE_STEP) {
        _musicSource->SetVolume(v);
        co_await Engine::NextFrame{};
    }
    _musicSource->Stop();
}

}  // namespace Core::Services
