/*
 * Holds a tree of named gains that audio sources multiply into their own volume. Channels live in
 * one vector and point to their parent by index, with the master at 0 as the root. Changing a gain
 * makes the device refresh its sources, because each has a computed product set in OpenAL.
 */
#include "engine/audio_mixer.h"

#include "engine/audio_device.h"
#include "engine/log.h"

#include <algorithm>
#include <cmath>

namespace Engine {

AudioMixer::AudioMixer(AudioDevice& device)
    : _device(device)
{
    _channels.push_back({MASTER, -1, 1.0f});
    for (const char* name : {"Music", "Effects", "UI"}) _channels.push_back({name, 0, 1.0f});
}

int AudioMixer::Find(std::string_view name) const
{
    // An empty name means the master, which makes it the default parent too.
    if (name.empty()) return 0;
    for (std::size_t i = 0; i < _channels.size(); ++i) {
        if (_channels[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

bool AudioMixer::AddChannel(std::string name, std::string_view parent)
{
    if (name.empty() || Find(name) >= 0) {
        Log::Warning("[Audio] Mixer channel \"{}\" already exists", name);
        return false;
    }
    const int parentIndex = Find(parent);
    if (parentIndex < 0) {
        Log::Warning("[Audio] Mixer channel \"{}\" has an unknown parent \"{}\"", name, parent);
        return false;
    }
    // A parent must already exist, so its index is always lower than the child's. That keeps the
    // tree free of cycles and lets EffectiveGain reach the root.
    _channels.push_back({std::move(name), parentIndex, 1.0f});
    return true;
}

bool AudioMixer::HasChannel(std::string_view name) const { return Find(name) >= 0; }

std::vector<std::string> AudioMixer::Channels() const
{
    std::vector<std::string> names;
    for (const ChannelState& channel : _channels) names.push_back(channel.name);
    return names;
}

void AudioMixer::SetGain(std::string_view channel, float gain)
{
    const int index = Find(channel);
    if (index < 0) {
        Log::Warning("[Audio] Unknown mixer channel \"{}\"", channel);
        return;
    }
    // A gain that is not finite becomes silence.
    _channels[static_cast<std::size_t>(index)].gain = std::isfinite(gain) ? std::clamp(gain, 0.0f, MAX_GAIN) : 0.0f;
    _device.RefreshSources();
}

float AudioMixer::Gain(std::string_view channel) const
{
    const int index = Find(channel);
    return index < 0 ? 1.0f : _channels[static_cast<std::size_t>(index)].gain;
}

void AudioMixer::SetGainDecibels(std::string_view channel, float decibels)
{
    SetGain(channel, DecibelsToGain(decibels));
}

float AudioMixer::EffectiveGain(std::string_view channel) const
{
    int index = Find(channel);
    // An unknown channel plays through the master alone.
    if (index < 0) index = 0;
    float gain = 1.0f;
    // With Music at 0.5 and the master at 0.8, Music gives 0.4.
    while (index >= 0) {
        const ChannelState& state = _channels[static_cast<std::size_t>(index)];
        gain *= state.gain;
        index = state.parent;
    }
    return gain;
}

float AudioMixer::DecibelsToGain(float decibels)
{
    // -80 dB and below, and NaN, count as silence; above that -20 dB gives 0.1 and 0 dB gives 1.
    if (!(decibels > -80.0f)) return 0.0f;
    return std::pow(10.0f, decibels / 20.0f);
}

float AudioMixer::GainToDecibels(float gain)
{
    // 0.0001 is the gain of -80 dB, so both conversions share one floor and log10 never sees zero.
    if (!(gain > 0.0001f)) return -80.0f;
    return 20.0f * std::log10(gain);
}

}  // namespace Engine
