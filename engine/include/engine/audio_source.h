#pragma once
// A sound player: plays one clip with its own volume, pitch, loop and mute, routed to a mixer
// channel, optionally placed in the world with linear distance fall-off from the listener.
//
// The gain OpenAL gets is volume × mixer channel gain × distance gain (× listener volume for the
// whole mix); mute makes it 0 without losing the volume. Distance gain is 1 up to MinDistance(),
// falls linearly to 0 at MaxDistance(), and SpatialBlend() mixes between no fall-off (0) and full
// fall-off (1). Spatial sources are panned towards their side of the listener.
//
// A source belongs to one AudioDevice and must not outlive it in use: when the device closes
// first, the source goes silent and its calls do nothing. Not copyable, not movable (the device
// keeps its address). Main thread only.

#include "engine/math.h"

#include <cstddef>
#include <memory>
#include <string>

namespace Engine {

class AudioClip;
class AudioDevice;

class AudioSource {
public:
    static constexpr float MIN_PITCH = 0.01f;
    static constexpr float MAX_PITCH = 10.0f;

    explicit AudioSource(AudioDevice& device);
    ~AudioSource();
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    // Changing the clip stops the player.
    void SetClip(std::shared_ptr<AudioClip> clip);
    const std::shared_ptr<AudioClip>& Clip() const { return _clip; }

    float Volume() const { return _volume; }
    void SetVolume(float volume);  // clamped to 0..1
    float Pitch() const { return _pitch; }
    void SetPitch(float pitch);  // 1 = normal; 2 = an octave up and half as long; clamped to MIN..MAX
    bool Loop() const { return _loop; }
    void SetLoop(bool loop);
    bool Mute() const { return _mute; }
    void SetMute(bool mute);

    // Mixer channel name; empty means Master. An unknown name logs a warning and plays through
    // Master.
    const std::string& Channel() const { return _channel; }
    void SetChannel(std::string channel);

    float SpatialBlend() const { return _spatialBlend; }
    void SetSpatialBlend(float blend);  // 0 = 2D (no fall-off), 1 = fully positioned
    float MinDistance() const { return _minDistance; }
    void SetMinDistance(float distance);
    float MaxDistance() const { return _maxDistance; }
    void SetMaxDistance(float distance);
    Vector2 Position() const { return _position; }
    void SetPosition(Vector2 position);

    // Starts the clip from its beginning (or from a time set while stopped). A player with no
    // clip logs a warning and stays silent.
    void Play();
    void Stop();
    // Holds the playhead; UnPause (or Play, which restarts) continues.
    void Pause();
    void UnPause();

    // True from Play until the clip ends (never, while looping), Stop or Pause.
    bool IsPlaying() const;
    bool IsPaused() const;
    // Playhead in seconds within the clip (wraps while looping); 0 when stopped.
    float Time() const;
    void SetTime(float seconds);

    // Distance gain alone (1 when not spatial) and the full gain handed to OpenAL.
    float DistanceGain() const;
    float EffectiveGain() const;

    // A streamed clip: decodes what was played since the last call and queues it (on the null
    // device, silence of the same length); the device's Update calls it each frame, so playback
    // never waits on a whole decode.
    void FeedStream();

private:
    friend class AudioDevice;
    struct Stream;
    bool Streaming() const;
    bool Heard() const;  // false on the null device, which mixes into nothing
    void StartStream(std::size_t frame);
    void StopStream();
    void Detach();
    void ApplyGain();
    void ApplyPosition();
    void ApplyAll();
    void PauseForListener();
    void ResumeForListener();
    bool AttachClipBuffer();

    AudioDevice* _device = nullptr;
    unsigned _source = 0;
    std::shared_ptr<AudioClip> _clip;
    unsigned _attachedBuffer = 0;
    float _volume = 1.0f;
    float _pitch = 1.0f;
    bool _loop = false;
    bool _mute = false;
    std::string _channel;
    bool _warnedChannel = false;
    float _spatialBlend = 0.0f;
    float _minDistance = 1.0f;
    float _maxDistance = 500.0f;
    Vector2 _position{};
    float _pendingTime = 0.0f;
    bool _pausedByListener = false;
    std::unique_ptr<Stream> _stream;
};

}  // namespace Engine
