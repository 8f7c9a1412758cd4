#pragma once
// The game's sound effects. Pooled players are made on demand (only when none is free), kept
// for the life of the service, routed to GameAudioSettings.uiChannel, and go back to the pool
// one clip length of game time after they start (whatever the pitch), so effects played while
// game time stands still keep their players until it runs again. Positioned effects get a
// player of their own on a new object at the target, routed to battleChannel, with linear
// fall-off from 5 to 300 units; the object is destroyed one clip length later.
//
// Clips are found by exact name among SoundSettings.AudioClips (asset paths; a clip's name is
// its file stem), decoded once. An id without a clip logs one warning and plays nothing.
//
// The sound option arrives only through ToggleSoundState; until then nothing plays. Switching
// sound off does not stop what is playing.

#include "core/attributes/injection_alias.h"
#include "core/services/i_sound_service.h"
#include "core/services/service.h"

#include "engine/audio_clip_cache.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class AudioDevice;
}

namespace Core::Settings {
class GameAudioSettings;
class SoundSettings;
}  // namespace Core::Settings

namespace Core::Services {

class IGameOptionsService;

class SoundService final : public Service, public ISoundService {
    CORE_INJECTION_ALIAS(ISoundService)

public:
    SoundService();
    ~SoundService() override;

    float HighPitchRange() const override { return _highPitchRange; }
    float LowPitchRange() const override { return _lowPitchRange; }
    void FreeSource(Engine::AudioSource* player) override;
    Engine::AudioSource* GetSource(const AudioClipPtr& clip) override;
    Engine::AudioSource* PlaySoundPitchProgression(std::string_view soundName, std::int32_t pitchProgression) override;
    Engine::AudioSource* PlaySound(std::string_view soundName, float volume = 1, bool loop = false,
        bool randomPitch = false, float pitch = 1) override;
    Engine::AudioSource* PlaySound(Engine::GameObject* target, std::string_view soundName, float volume = 1,
        bool randomPitch = false, float pitch = 1) override;
    Engine::AudioSource* PlaySound(Engine::GameObject* target, const AudioClipPtr& audioClip, float volume = 1,
        bool randomPitch = false, float pitch = 1) override;
    Engine::AudioSource* PlaySound(const AudioClipPtr& audioClip, float volume = 1, bool loop = false,
        bool randomPitch = false, float pitch = 1) override;
    void StopLoop(Engine::AudioSource* player) override;
    void StopSound(Engine::AudioSource* player) override;

    // The clip named `name` (exactly), or nullptr after one warning per name.
    AudioClipPtr FindClip(std::string_view name);

    void Run() override;
    std::vector<Notifications::NotificationType> ObservedNotifications() const override;
    void OnNotification(Notifications::NotificationType type, const Notifications::NotificationParamsPtr& params) override;
    // Keeps a null device mixing, so its players advance and end as on a sound card.
    void Update() override;

    bool SoundEnabled() const { return _soundEnabled; }
    // Every player the pool has made, and those handed out now / ready for reuse.
    std::size_t PoolSize() const { return _pool.size(); }
    const std::vector<Engine::AudioSource*>& BusySources() const { return _poolSourcesBusy; }
    const std::vector<Engine::AudioSource*>& FreeSources() const { return _poolSourcesFree; }
    Engine::AudioDevice* Device() const { return _device.get(); }

    void DeclareInjections(Attributes::InjectionDeclaration& inject) const override;

private:
    struct PooledPlayer;

    Engine::AudioDevice* OpenDevice();
    Engine::AudioSource* TakePooledSource();
    void ReturnToPool(Engine::AudioSource* player);
    float PickPitch(bool randomPitch, float pitch) const;
    Engine::Routine EndOfClip_co(Engine::AudioSource* player, float seconds, std::uint64_t lease);
    Engine::Routine DestroyAfter_co(Engine::WeakRef<Engine::GameObject> node, float seconds);
    PooledPlayer* Find(const Engine::AudioSource* player);
    std::string UiChannel() const;
    std::string BattleChannel() const;

    Settings::GameAudioSettings* _gameAudioSettings = nullptr;
    Settings::SoundSettings* _soundSettings = nullptr;
    IGameOptionsService* _gameOptionsService = nullptr;

    // Declared first: the players below must go before the device they play on.
    std::shared_ptr<Engine::AudioDevice> _device;
    std::vector<std::unique_ptr<PooledPlayer>> _pool;
    std::vector<Engine::AudioSource*> _poolSourcesBusy;
    std::vector<Engine::AudioSource*> _poolSourcesFree;
    Engine::AudioClipCache _clipCache;
    std::map<std::string, AudioClipPtr, std::less<>> _clipsByName;  // null: no such clip
    std::size_t _preloaded = 0;  // of the listed clips, how many Update has decoded ahead
    bool _soundEnabled = false;
    float _highPitchRange = 1.1f;
    float _lowPitchRange = 0.9f;
};

}  // namespace Core::Services
