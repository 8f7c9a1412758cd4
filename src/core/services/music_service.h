#pragma once
// The music, following the music option, which arrives only through ToggleMusicState.
//
// The fades step once per rendered frame, in single precision: fading in sets the volume to
// v = 0, 0.1, 0.2, ... on successive frames while v <= 1 (ten frames; the last value set, 0.9
// as single-precision steps add up, is kept), fading out sets v, v - 0.1, ... from the player's volume while v > 0
// and then stops the player. Starting always fades out first and starts the track on the frame
// after that fade's last step, so the first start (a new player has volume 1) begins the track
// eleven frames later. A new state change replaces the fade in progress; the next fade starts
// from whatever volume the player has reached.
//
// The track is the clip named "Music" in SoundSettings.AudioClips, played on
// GameAudioSettings.musicChannel. Without such a clip, switching music on does nothing (and
// tries again the next time).

#include "core/attributes/injection_alias.h"
#include "core/services/i_music_service.h"
#include "core/services/service.h"

#include <memory>
#include <string_view>

namespace Engine {
class AudioClip;
class AudioDevice;
class AudioSource;
}  // namespace Engine

namespace Core::Settings {
class GameAudioSettings;
class SoundSettings;
}  // namespace Core::Settings

namespace Core::Services {

class IGameOptionsService;

class MusicService final : public Service, public IMusicService {
    CORE_INJECTION_ALIAS(IMusicService)

public:
    static constexpr float FADE_STEP = 0.1f;

    MusicService();
    ~MusicService() override;

    bool IsEnabled() const override { return _isEnabled; }
    void SetIsEnabled(bool enabled) override;
    void SetMusicState(bool state) override;

    // Makes the music player, then subscribes to ToggleMusicState.
    void Run() override;
    std::vector<Notifications::NotificationType> ObservedNotifications() const override;
    void OnNotification(Notifications::NotificationType type, const Notifications::NotificationParamsPtr& params) override;

    bool MusicState() const { return _musicState; }
    // The music player; null until the service runs.
    Engine::AudioSource* MusicSource() const { return _musicSource.get(); }

    void DeclareInjections(Attributes::InjectionDeclaration& inject) const override;

private:
    std::shared_ptr<Engine::AudioClip> FindMusicClip();
    Engine::Routine PlayMusic_co(std::shared_ptr<Engine::AudioClip> clip);
    Engine::Routine StopMusic_co();
    void StartFade(Engine::Routine routine);

    Settings::GameAudioSettings* _gameAudioSettings = nullptr;
    Settings::SoundSettings* _soundSettings = nullptr;
    IGameOptionsService* _gameOptionsService = nullptr;

    std::shared_ptr<Engine::AudioDevice> _device;  // before the player, which must go first
    std::unique_ptr<Engine::AudioSource> _musicSource;
    std::shared_ptr<Engine::AudioClip> _musicClip;
    Engine::RoutineHandle _fade;
    bool _isEnabled = true;
    bool _musicState = false;
};

}  // namespace Core::Services
