#pragma once
// The services bench with sound: a mono 48 kHz loopback device opened before any service (so
// the services share it instead of opening their own), and short sine clips written as WAV
// files into a temporary assets folder and listed in SoundSettings.

#include "persistence_fixture.h"

#include "engine/audio_device.h"
#include "engine/audio_mixer.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <memory>

class SoundTest : public ServicesTest {
public:
    static constexpr int RATE = 48000;
    static constexpr float CLIP_SECONDS = 0.2f;
    static constexpr float AMPLITUDE = 0.5f;

protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        device = std::make_unique<Engine::AudioDevice>(
            Engine::AudioDeviceOptions{.mode = Engine::AudioDeviceMode::Loopback, .frequency = RATE, .channels = 1});
        UseTemporaryAssets();
        for (const char* id : {"Click", "Jump", "Star"}) AddClip(id, CLIP_SECONDS);
        AddClip("Music", 2.0f);
    }
    void TearDown() override
    {
        world.reset();  // every player goes before the device
        device.reset();
        ServicesTest::TearDown();
    }

    // A sine of `seconds` at full AMPLITUDE as assets/audio/<id>.wav, listed in the settings.
    void AddClip(const std::string& id, float seconds, bool list = true)
    {
        std::filesystem::create_directories(assetsDir / "audio");
        const std::filesystem::path file = assetsDir / "audio" / (id + ".wav");
        SF_INFO info{};
        info.samplerate = RATE;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        SNDFILE* sound = sf_open(file.string().c_str(), SFM_WRITE, &info);
        ASSERT_NE(sound, nullptr) << sf_strerror(nullptr);
        std::vector<float> samples(static_cast<std::size_t>(seconds * RATE));
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = AMPLITUDE * std::sin(2.0f * 3.14159265f * 440.0f * static_cast<float>(i) / RATE);
        sf_writef_float(sound, samples.data(), static_cast<sf_count_t>(samples.size()));
        sf_close(sound);
        if (list) soundSettings.AudioClips.push_back("audio/" + id + ".wav");
    }

    // The RMS of the next `seconds` of the mix, leaving out its first `settle` frames (OpenAL
    // ramps a new gain in over a few samples).
    float RenderRms(float seconds, int settle = 1024)
    {
        std::vector<float> mix = device->Render(static_cast<int>(seconds * RATE));
        double sum = 0;
        std::size_t counted = 0;
        for (std::size_t i = static_cast<std::size_t>(settle); i < mix.size(); ++i, ++counted)
            sum += double(mix[i]) * mix[i];
        return counted ? static_cast<float>(std::sqrt(sum / static_cast<double>(counted))) : 0.0f;
    }
    float RenderPeak(float seconds)
    {
        float peak = 0;
        for (float s : device->Render(static_cast<int>(seconds * RATE))) peak = std::max(peak, std::fabs(s));
        return peak;
    }

    std::unique_ptr<Engine::AudioDevice> device;
};
