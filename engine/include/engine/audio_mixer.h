#pragma once
// Named mixer channels ("groups"), each a gain that multiplies into every source routed to it and
// to its sub-channels. "Master" is the root; "Music", "Effects" and "UI" exist from the start
// under it. Owned by the AudioDevice (`device.Mixer()`).

#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class AudioDevice;

class AudioMixer {
public:
    static constexpr const char* MASTER = "Master";
    static constexpr float MAX_GAIN = 4.0f;  // about +12 dB

    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // Adds a channel under `parent`. A name already used or an unknown parent logs a warning and
    // changes nothing (returns false).
    bool AddChannel(std::string name, std::string_view parent = MASTER);
    bool HasChannel(std::string_view name) const;
    std::vector<std::string> Channels() const;

    // Linear gain of one channel, 0..MAX_GAIN (1 = unchanged). Unknown names log a warning.
    void SetGain(std::string_view channel, float gain);
    float Gain(std::string_view channel) const;
    // The same in decibels (0 dB = 1; -80 dB and below is silence).
    void SetGainDecibels(std::string_view channel, float decibels);

    // The channel's gain times the gains of every channel above it. An empty name means Master;
    // an unknown name counts as Master too (sources warn about it when routed).
    float EffectiveGain(std::string_view channel) const;

    static float DecibelsToGain(float decibels);
    static float GainToDecibels(float gain);

private:
    friend class AudioDevice;
    explicit AudioMixer(AudioDevice& device);

    struct ChannelState {
        std::string name;
        int parent = -1;
        float gain = 1.0f;
    };
    int Find(std::string_view name) const;

    AudioDevice& _device;
    std::vector<ChannelState> _channels;
};

}  // namespace Engine
