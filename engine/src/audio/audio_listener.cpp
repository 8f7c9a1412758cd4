#include "engine/audio_listener.h"

#include "engine/audio_device.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>

namespace Engine {

void AudioListener::SetPosition(Vector2 position)
{
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || position == _position) return;
    _position = position;
    _device.RefreshSources();
}

void AudioListener::SetVolume(float volume)
{
    _volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    Apply();
}

void AudioListener::SetPaused(bool paused)
{
    if (paused == _paused) return;
    _paused = paused;
    _device.SetListenerPaused(paused);
}

void AudioListener::Apply()
{
    if (!_device.IsOpen()) return;
    // The listener stays at the origin facing into the screen: sources are placed relative to it
    // (see AudioSource), so its own position only matters to the fall-off we compute.
    alListenerf(AL_GAIN, _volume);
}

}  // namespace Engine
