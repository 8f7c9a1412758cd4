// How quickly a sound is heard and what mixing costs, measured on the loopback device.
//   latency_frames: frames rendered from Play to the first non-silent sample of the mix.
//   core_fraction:  CPU time per second of audio with 32 players mixing, as a fraction of one
//                   core (0.01 = 1 % of a core).

#include "engine/audio_clip.h"
#include "engine/audio_device.h"
#include "engine/audio_source.h"
#include "engine/log.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

using namespace Engine;

constexpr int RATE = 48000;
constexpr int BLOCK = 1024;  // frames per render call, like a typical device period

long g_latencyFrames = -1;
double g_coreFraction = -1;

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Starts at full level (a cosine), so the first mixed frame of the clip is already audible.
AudioData Tone(float hz, float seconds, int rate)
{
    AudioData data;
    data.frequency = rate;
    data.channels = 1;
    data.samples.resize(static_cast<std::size_t>(seconds * static_cast<float>(rate)));
    for (std::size_t i = 0; i < data.samples.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        data.samples[i] = 0.3f * std::cos(6.2831853f * hz * t) * (0.6f + 0.4f * std::sin(6.2831853f * 3.0f * t));
    }
    return data;
}

void BM_PlayToFirstSoundLatency(benchmark::State& state)
{
    Log::SetEcho(false);
    AudioDevice device{{.mode = AudioDeviceMode::Loopback, .frequency = RATE, .channels = 2}};
    auto clip = AudioClip::FromData("Tone", Tone(440.0f, 0.5f, 44100));
    AudioSource source(device);
    source.SetClip(clip);
    long latency = -1;
    for (auto _ : state) {
        source.Play();
        latency = -1;
        for (long rendered = 0; latency < 0 && rendered < RATE; rendered += BLOCK) {
            std::vector<float> mix = device.Render(BLOCK);
            for (std::size_t i = 0; i < mix.size(); ++i) {
                if (std::fabs(mix[i]) > 1e-5f) {
                    latency = rendered + static_cast<long>(i / 2);
                    break;
                }
            }
        }
        source.Stop();
        device.Render(BLOCK);
        benchmark::DoNotOptimize(latency);
    }
    g_latencyFrames = latency;
    state.counters["latency_frames"] = static_cast<double>(latency);
    state.counters["latency_ms"] = 1000.0 * static_cast<double>(latency) / RATE;
}
BENCHMARK(BM_PlayToFirstSoundLatency)->Iterations(50);

void BM_Mix32PlayersOneSecond(benchmark::State& state)
{
    Log::SetEcho(false);
    AudioDevice device{{.mode = AudioDeviceMode::Loopback, .frequency = RATE, .channels = 2}};
    std::vector<std::shared_ptr<AudioClip>> clips;
    for (int i = 0; i < 8; ++i) clips.push_back(AudioClip::FromData("Tone", Tone(220.0f + 55.0f * i, 0.7f, 44100)));
    std::vector<std::unique_ptr<AudioSource>> players;
    for (int i = 0; i < 32; ++i) {
        auto player = std::make_unique<AudioSource>(device);
        player->SetClip(clips[static_cast<std::size_t>(i % 8)]);
        player->SetLoop(true);
        player->SetVolume(0.05f);
        player->SetPitch(0.9f + 0.01f * static_cast<float>(i));
        player->SetChannel(i % 2 ? "Effects" : "UI");
        if (i % 4 == 0) {  // some positioned, as the game's battle effects are
            player->SetSpatialBlend(1.0f);
            player->SetMinDistance(5.0f);
            player->SetMaxDistance(300.0f);
            player->SetPosition({static_cast<float>(i * 5 - 80), 20.0f});
        }
        player->Play();
        players.push_back(std::move(player));
    }
    const double cpuStart = ThreadCpuSeconds();
    for (auto _ : state) {
        for (int rendered = 0; rendered < RATE; rendered += BLOCK) benchmark::DoNotOptimize(device.Render(BLOCK));
    }
    // One iteration is one second of audio, so CPU seconds per iteration is the share of a core.
    g_coreFraction = (ThreadCpuSeconds() - cpuStart) / static_cast<double>(state.iterations());
    state.counters["core_percent"] = 100.0 * g_coreFraction;
    state.counters["players"] = 32;
}
BENCHMARK(BM_Mix32PlayersOneSecond)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_latencyFrames >= 0) {
        std::printf("Play to first sound: %ld frames (%.3f ms at %d Hz)\n", g_latencyFrames,
            1000.0 * static_cast<double>(g_latencyFrames) / RATE, RATE);
    }
    if (g_coreFraction >= 0) {
        std::printf("Mixing 32 players: %.4f of one core per second of audio (%.2f %%)\n", g_coreFraction,
            100.0 * g_coreFraction);
    }
    return 0;
}
