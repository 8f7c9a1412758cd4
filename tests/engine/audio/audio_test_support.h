#pragma once
// Helpers for the audio tests: sine clips made in memory and measurements of a rendered mix.

#include "engine/audio_clip.h"
#include "engine/audio_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace AudioTest {

constexpr int RATE = 48000;

inline Engine::AudioData Sine(float frequency, float seconds, float amplitude = 0.5f, int rate = RATE)
{
    Engine::AudioData data;
    data.frequency = rate;
    data.channels = 1;
    const auto frames = static_cast<std::size_t>(std::lround(seconds * static_cast<float>(rate)));
    data.samples.resize(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        data.samples[i]
            = amplitude * std::sin(2.0f * 3.14159265f * frequency * static_cast<float>(i) / static_cast<float>(rate));
    }
    return data;
}

inline float Rms(const std::vector<float>& samples, std::size_t from = 0, std::size_t to = SIZE_MAX)
{
    to = std::min(to, samples.size());
    if (from >= to) return 0.0f;
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    return static_cast<float>(std::sqrt(sum / static_cast<double>(to - from)));
}

inline float Peak(const std::vector<float>& samples)
{
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    return peak;
}

// Index of the first sample louder than `threshold`, or -1.
inline long FirstAudible(const std::vector<float>& samples, float threshold = 1e-4f)
{
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::fabs(samples[i]) > threshold) return static_cast<long>(i);
    }
    return -1;
}

inline long LastAudible(const std::vector<float>& samples, float threshold = 1e-4f)
{
    for (std::size_t i = samples.size(); i-- > 0;) {
        if (std::fabs(samples[i]) > threshold) return static_cast<long>(i);
    }
    return -1;
}

inline int Frames(float seconds) { return static_cast<int>(std::lround(seconds * RATE)); }

// A mono float loopback device at 48 kHz: one sample per frame, so sample indices are frames and
// panning never changes what is measured.
class LoopbackTest : public ::testing::Test {
protected:
    Engine::AudioDevice device{{.mode = Engine::AudioDeviceMode::Loopback, .frequency = RATE, .channels = 1}};

    std::shared_ptr<Engine::AudioClip> SineClip(float seconds = 0.5f, float frequency = 440.0f)
    {
        return Engine::AudioClip::FromData("Sine", Sine(frequency, seconds));
    }
};

}  // namespace AudioTest
