#pragma once
// The ear of the game: where distance fall-off is measured from, the volume of everything heard
// and a global pause. Owned by the AudioDevice (`device.Listener()`); keep no copy of it past the
// device's life.

#include "engine/math.h"

namespace Engine {

class AudioDevice;

class AudioListener {
public:
    AudioListener(const AudioListener&) = delete;
    AudioListener& operator=(const AudioListener&) = delete;

    // World position (game units) that spatial sources are measured from.
    Vector2 Position() const { return _position; }
    void SetPosition(Vector2 position);

    // Gain applied to the whole mix, 0..1.
    float Volume() const { return _volume; }
    void SetVolume(float volume);

    // Pauses every playing source; unpausing resumes exactly those the pause stopped. Sources
    // started while paused start paused. Sources still report IsPlaying() while held this way.
    bool Paused() const { return _paused; }
    void SetPaused(bool paused);

private:
    friend class AudioDevice;
    explicit AudioListener(AudioDevice& device)
        : _device(device)
    {
    }
    void Apply();

    AudioDevice& _device;
    Vector2 _position{};
    float _volume = 1.0f;
    bool _paused = false;
};

}  // namespace Engine
