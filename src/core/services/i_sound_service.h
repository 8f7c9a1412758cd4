#pragma once
// Sound effects by id (Sounds), played through pooled sound players while the sound option is
// on. A play operation returns the player it used, or nullptr when it plays nothing (no clip of
// that name, or sound off). Returned players belong to the service: keep them only to stop a
// loop or a sound, never past the service's life.

#include <cstdint>
#include <memory>
#include <string_view>

namespace Engine {
class AudioClip;
class AudioSource;
class GameObject;
}  // namespace Engine

namespace Core::Services {

using AudioClipPtr = std::shared_ptr<Engine::AudioClip>;

class ISoundService {
public:
    virtual ~ISoundService() = default;

    // Bounds of the random pitch.
    virtual float HighPitchRange() const = 0;
    virtual float LowPitchRange() const = 0;
    // Gives back a player taken with GetSource.
    virtual void FreeSource(Engine::AudioSource* player) = 0;
    // A pooled player with `clip`, volume 1 and pitch 1, not playing; give it back with FreeSource.
    virtual Engine::AudioSource* GetSource(const AudioClipPtr& clip) = 0;
    // Plays `soundName` at pitch 1 + pitchProgression / 12.
    virtual Engine::AudioSource* PlaySoundPitchProgression(std::string_view soundName, std::int32_t pitchProgression) = 0;
    virtual Engine::AudioSource* PlaySound(
        std::string_view soundName, float volume = 1, bool loop = false, bool randomPitch = false, float pitch = 1)
        = 0;
    // A one-off player at `target`'s position with distance fall-off, not pooled.
    virtual Engine::AudioSource* PlaySound(Engine::GameObject* target, std::string_view soundName, float volume = 1,
        bool randomPitch = false, float pitch = 1)
        = 0;
    virtual Engine::AudioSource* PlaySound(Engine::GameObject* target, const AudioClipPtr& audioClip, float volume = 1,
        bool randomPitch = false, float pitch = 1)
        = 0;
    virtual Engine::AudioSource* PlaySound(
        const AudioClipPtr& audioClip, float volume = 1, bool loop = false, bool randomPitch = false, float pitch = 1)
        = 0;
    // Ends a loop: the player finishes its clip and returns to the pool one clip length later.
    virtual void StopLoop(Engine::AudioSource* player) = 0;
    // Stops the player at once and returns it to the pool.
    virtual void StopSound(Engine::AudioSource* player) = 0;
};

}  // namespace Core::Services
