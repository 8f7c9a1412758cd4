/*
 * Plays sound effects by turning a name or clip into a configured audio source, either leased from
 * a pool or made on a throwaway scene object. The name overloads go through FindClip and then hand
 * over to the clip overloads, which do the playing. A pooled player moves between the free and
 * busy lists, and a coroutine started with its current lease brings it back after the clip.
 * Positioned sounds bypass the pool and end with their object. OpenDevice is called wherever a
 * device is needed, so playing or looking up a clip also works before Run.
 */
#include "core/services/sound_service.h"

#include "core/attributes/inject.h"
#include "core/services/game_audio_device.h"
#include "core/services/i_game_options_service.h"
#include "core/services/sound_emitter.h"
#include "core/services/sounds.h"
#include "core/settings/game_audio_settings.h"
#include "core/settings/sound_settings.h"

#include "engine/audio_device.h"
#include "engine/audio_source.h"
#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/time.h"
#include "engine/transform.h"

#include <algorithm>
#include <any>
#include <filesystem>

namespace Core::Services {

using Notifications::NotificationParamsPtr;
using Notifications::NotificationType;

namespace {

constexpr float POSITIONED_MIN_DISTANCE = 5.0f;
constexpr float POSITIONED_MAX_DISTANCE = 300.0f;
constexpr float FULL_3D = 1.0f;
constexpr float PITCH_STEPS_PER_OCTAVE = 12.0f;

// Erases the first match only, which is enough because both pool lists are checked with Contains
// before anything is added.
template <class T> void Remove(std::vector<T*>& list, const T* item)
{
    if (auto it = std::find(list.begin(), list.end(), item); it != list.end()) list.erase(it);
}

template <class T> bool Contains(const std::vector<T*>& list, const T* item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

// A player of the pool with its lease: the count of times it was handed out, so that the
// end-of-clip wait of an earlier use cannot take it back from a later one.
struct SoundService::PooledPlayer {
    explicit PooledPlayer(Engine::AudioDevice& device)
        : source(device)
    {
    }
    Engine::AudioSource source;
    std::uint64_t lease = 0;
};

// Defined here and not in the header because destroying the pool's unique_ptrs needs the full
// PooledPlayer type, which is known only in this file.
SoundService::SoundService() = default;

SoundService::~SoundService()
{
    // Players before the device: closing a device under live players silences them anyway,
    // but letting them go first keeps every OpenAL call on a living context.
    _poolSourcesBusy.clear();
    // Both lists hold bare pointers into _pool, so they are emptied before the players they point
    // at are destroyed.
    _poolSourcesFree.clear();
    _pool.clear();
    _clipsByName.clear();
    _clipCache.Clear();
}

void SoundService::DeclareInjections(Attributes::InjectionDeclaration& inject) const
{
    Service::DeclareInjections(inject);
    inject.Field(&SoundService::_gameAudioSettings);
    inject.Field(&SoundService::_soundSettings);
    inject.Field(&SoundService::_gameOptionsService);
}

std::vector<NotificationType> SoundService::ObservedNotifications() const
{
    return {NotificationType::ToggleSoundState};
}

// A toggle without a payload throws and leaves _soundEnabled as it was.
void SoundService::OnNotification(NotificationType type, const NotificationParamsPtr& params)
{
    if (type != NotificationType::ToggleSoundState) return;
    if (!params) throw std::bad_any_cast();
    _soundEnabled = params->As<bool>();
}

void SoundService::Run()
{
    OpenDevice();
    Service::Run();
}

void SoundService::Update()
{
    // Fed with unscaled time, so mixing goes on while game time is slowed or stopped.
    if (GameAudioDevice::OpenedByGame(_device.get())) _device->Update(Engine::Time::UnscaledDeltaTime());
    // The game's sounds decoded one a frame from the start, not as each first plays in a level
    // (the music has its own service, and streams).
    if (_device && _soundSettings && _preloaded < _soundSettings->AudioClips.size()) {
        // The index moves on before the clip is looked up, so a file that fails to decode is
        // passed over and not tried again each frame.
        std::string name = std::filesystem::path(_soundSettings->AudioClips[_preloaded++]).stem().string();
        if (name != Sounds::Music) FindClip(name);
    }
}

// Opens the device on the first call and registers both channels on it; later calls return the
// same device.
Engine::AudioDevice* SoundService::OpenDevice()
{
    if (!_device) {
        _device = GameAudioDevice::Acquire();
        GameAudioDevice::EnsureChannel(*_device, UiChannel());
        GameAudioDevice::EnsureChannel(*_device, BattleChannel());
    }
    return _device.get();
}

std::string SoundService::UiChannel() const
{
    return _gameAudioSettings ? _gameAudioSettings->uiChannel : std::string();
}

std::string SoundService::BattleChannel() const
{
    return _gameAudioSettings ? _gameAudioSettings->battleChannel : std::string();
}

// The first listed path whose stem matches wins: "Audio/Jump.wav" answers to "Jump" but not to
// "jump". A failed lookup is stored as null too, which is what limits the warning to one per name
// and spares later calls the search.
AudioClipPtr SoundService::FindClip(std::string_view name)
{
    if (auto it = _clipsByName.find(name); it != _clipsByName.end()) return it->second;
    OpenDevice();  // clips are made on the open device
    AudioClipPtr clip;
    bool listed = false;
    if (_soundSettings) {
        for (const std::string& path : _soundSettings->AudioClips) {
            if (std::filesystem::path(path).stem().string() != name) continue;
            listed = true;
            // A listed file that cannot be decoded is reported by the clip cache, naming it.
            clip = _clipCache.Get(Engine::Resources::PathOf(path));
            break;
        }
    }
    if (!listed) LogWarning("No sound clip named \"{0}\"; it plays nothing", name);
    _clipsByName.emplace(std::string(name), clip);
    return clip;
}

// Returns null for a player the pool did not make, such as a positioned one, and for a null
// pointer. Callers use this to tell the two kinds apart.
SoundService::PooledPlayer* SoundService::Find(const Engine::AudioSource* player)
{
    for (auto& pooled : _pool)
        if (&pooled->source == player) return pooled.get();
    return nullptr;
}

// Reuses the player that has been free longest and grows the pool only when none is free. The pool
// stores unique_ptrs, so the addresses handed out stay valid when the vector reallocates.
Engine::AudioSource* SoundService::TakePooledSource()
{
    PooledPlayer* pooled = nullptr;
    if (_poolSourcesFree.empty()) {
        _pool.push_back(std::make_unique<PooledPlayer>(*OpenDevice()));
        pooled = _pool.back().get();
    } else {
        pooled = Find(_poolSourcesFree.front());
        _poolSourcesFree.erase(_poolSourcesFree.begin());
    }
    // A new lease makes any end-of-clip wait left from the previous use harmless.
    pooled->lease++;
    if (!Contains(_poolSourcesBusy, &pooled->source)) _poolSourcesBusy.push_back(&pooled->source);
    return &pooled->source;
}

// Returning a player twice changes nothing. Without the check it would sit in the free list twice
// and could be handed to two callers at once. The player must belong to the pool, since
// TakePooledSource looks it up there again.
void SoundService::ReturnToPool(Engine::AudioSource* player)
{
    if (!Contains(_poolSourcesFree, player)) _poolSourcesFree.push_back(player);
    Remove(_poolSourcesBusy, player);
}

// A random pitch replaces the given one and does not scale it; with the default range it falls
// between 0.9 and 1.1.
float SoundService::PickPitch(bool randomPitch, float pitch) const
{
    return randomPitch ? Engine::Random::Range(_lowPitchRange, _highPitchRange) : pitch;
}

// The pitch rises linearly by a twelfth per step: 0 gives 1, 6 gives 1.5 and 12 gives 2. The cast
// comes before the division, which would otherwise drop the fraction.
Engine::AudioSource* SoundService::PlaySoundPitchProgression(std::string_view soundName, std::int32_t pitchProgression)
{
    return PlaySound(soundName, 1, false, false, static_cast<float>(pitchProgression) / PITCH_STEPS_PER_OCTAVE + 1);
}

Engine::AudioSource* SoundService::PlaySound(
    std::string_view soundName, float volume, bool loop, bool randomPitch, float pitch)
{
    AudioClipPtr clip = FindClip(soundName);
    if (!clip) return nullptr;
    return PlaySound(clip, volume, loop, randomPitch, pitch);
}

Engine::AudioSource* SoundService::PlaySound(
    const AudioClipPtr& audioClip, float volume, bool loop, bool randomPitch, float pitch)
{
    if (!audioClip || !_soundEnabled) return nullptr;
    Engine::AudioSource* player = TakePooledSource();
    player->SetLoop(loop);
    player->SetVolume(volume);
    player->SetClip(audioClip);
    player->SetChannel(UiChannel());
    player->SetPitch(PickPitch(randomPitch, pitch));
    player->Play();
    // A looping player gets no timed return and stays busy until StopLoop, StopSound or FreeSource
    // is called for it.
    if (!loop) StartCoroutine(EndOfClip_co(player, audioClip->Length(), Find(player)->lease));
    return player;
}

Engine::AudioSource* SoundService::PlaySound(
    Engine::GameObject* target, std::string_view soundName, float volume, bool randomPitch, float pitch)
{
    if (!_soundEnabled) return nullptr;
    AudioClipPtr clip = FindClip(soundName);
    if (!clip) return nullptr;
    return PlaySound(target, clip, volume, randomPitch, pitch);
}

// The target's position and rotation are copied once, so the sound does not follow a moving
// target. With a null target the new object keeps the place it was created with.
Engine::AudioSource* SoundService::PlaySound(
    Engine::GameObject* target, const AudioClipPtr& audioClip, float volume, bool randomPitch, float pitch)
{
    if (!audioClip || !_soundEnabled) return nullptr;
    Engine::GameObject* node = Engine::GameObject::Create("One shot audio");
    if (target) {
        node->GetTransform().SetPosition(target->GetTransform().Position());
        node->GetTransform().SetRotation(target->GetTransform().Rotation());
    }
    Engine::AudioSource& player = node->AddComponent<SoundEmitter>(*OpenDevice())->Player();
    player.SetLoop(false);
    player.SetVolume(volume);
    player.SetClip(audioClip);
    player.SetSpatialBlend(FULL_3D);
    player.SetMinDistance(POSITIONED_MIN_DISTANCE);
    player.SetMaxDistance(POSITIONED_MAX_DISTANCE);
    player.SetPosition(node->GetTransform().Position());
    player.SetChannel(BattleChannel());
    player.SetPitch(PickPitch(randomPitch, pitch));
    StartCoroutine(DestroyAfter_co(node, audioClip->Length()));
    player.Play();
    return &player;
}

// Only prepares the player: it neither starts it nor schedules its return, so the caller has to
// give it back through FreeSource or StopSound.
Engine::AudioSource* SoundService::GetSource(const AudioClipPtr& clip)
{
    Engine::AudioSource* player = TakePooledSource();
    player->SetClip(clip);
    player->SetVolume(1);
    player->SetPitch(1);
    return player;
}

void SoundService::FreeSource(Engine::AudioSource* player)
{
    if (player) ReturnToPool(player);
}

// Lets the current pass play out. The wait is a full clip length from now, which covers whatever
// remains at normal pitch: a 2-second loop stopped at 1.5 seconds goes silent after 0.5 and is
// returned after 2.
void SoundService::StopLoop(Engine::AudioSource* player)
{
    PooledPlayer* pooled = Find(player);
    if (!pooled) return;
    player->SetLoop(false);
    const float length = player->Clip() ? player->Clip()->Length() : 0.0f;
    StartCoroutine(EndOfClip_co(player, length, pooled->lease));
}

void SoundService::StopSound(Engine::AudioSource* player)
{
    if (!player) return;
    player->Stop();
    // A positioned player is only silenced here; DestroyAfter_co still removes its object.
    if (Find(player)) ReturnToPool(player);
}

// If a player on lease 3 is stopped early and handed out again as lease 4, the wait from lease 3
// finds the numbers differ and leaves it with its new user.
Engine::Routine SoundService::EndOfClip_co(Engine::AudioSource* player, float seconds, std::uint64_t lease)
{
    co_await Engine::WaitForSeconds{seconds};
    PooledPlayer* pooled = Find(player);
    if (pooled && pooled->lease == lease) ReturnToPool(player);
}

// The weak reference covers an object destroyed during the wait, for example along with its scene;
// there is then nothing left to do.
Engine::Routine SoundService::DestroyAfter_co(Engine::WeakRef<Engine::GameObject> node, float seconds)
{
    co_await Engine::WaitForSeconds{seconds};
    if (Engine::GameObject* alive = node.Get()) Engine::GameObject::Destroy(alive);
}

}  // namespace Core::Services
