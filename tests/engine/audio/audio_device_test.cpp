/*
 * Opens an AudioDevice in its different modes and checks which mode it really ends up in, what it
 * logs, and how sources made on it behave. A typical test builds a device, plays a sine clip
 * through an AudioSource, then moves time on with Update or pulls the mix with Render. Devices
 * share one slot, AudioDevice::Current(), so one has to be destroyed before the next can open. The
 * final test covers how the mixer multiplies gains along its channel tree.
 */
#include "audio_test_support.h"

#include "engine/audio_mixer.h"
#include "engine/audio_source.h"
#include "engine/log.h"

using namespace Engine;
using namespace AudioTest;

namespace {

TEST(AudioDeviceTest, HeadlessRunFallsBackToTheNullDeviceWithOneInfoLine)
{
    // The capture has to exist before the device, since the info line is logged while the
    // constructor opens it.
    LogCapture log;
    AudioDevice device{{.headless = true}};
    EXPECT_EQ(device.Mode(), AudioDeviceMode::Null);
    EXPECT_TRUE(device.IsOpen());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Info);
    EXPECT_TRUE(log.Contains("null device"));
    EXPECT_EQ(AudioDevice::Current(), &device);
}

TEST(AudioDeviceTest, AutoOpensSomethingThatMixes)
{
    // With ALSOFT_DRIVERS=null OpenAL's own null backend is a "real" device; without any backend
    // we land on the loopback null device. Either way sources can be made and played.
    AudioDevice device;
    EXPECT_TRUE(device.Mode() == AudioDeviceMode::Playback || device.Mode() == AudioDeviceMode::Null)
        << AudioDevice::ModeName(device.Mode());
    AudioSource source(device);
    source.SetClip(AudioClip::FromData("Sine", Sine(440.0f, 0.1f)));
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
}

TEST(AudioDeviceTest, NullDeviceAdvancesSourcesAsTheGameRuns)
{
    AudioDevice device{{.mode = AudioDeviceMode::Null}};
    AudioSource source(device);
    source.SetClip(AudioClip::FromData("Sine", Sine(440.0f, 0.5f)));
    source.Play();
    // Ten frames of 1/30 s are about 0.33 s, still inside the 0.5 s clip; ten more make 0.67 s, so
    // by then the source must have ended by itself.
    for (int frame = 0; frame < 10; ++frame) device.Update(1.0f / 30.0f);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.Time(), 10.0f / 30.0f, 0.01f);
    for (int frame = 0; frame < 10; ++frame) device.Update(1.0f / 30.0f);
    EXPECT_FALSE(source.IsPlaying());
}

// Music goes quiet with the game: the device follows the world's application pause.
TEST(AudioDeviceTest, TheDevicePausesWhileTheApplicationIsPaused)
{
    // Auto may end up with a real playback backend, so the mode is read back from the device and
    // playheads are compared only when it is Null.
    for (AudioDeviceMode mode : {AudioDeviceMode::Null, AudioDeviceMode::Auto}) {
        SCOPED_TRACE(AudioDevice::ModeName(mode));
        World world;
        LogCapture log;
        AudioDevice device{{.mode = mode}};
        AudioSource source(device);
        source.SetClip(AudioClip::FromData("Sine", Sine(440.0f, 0.5f)));
        source.Play();
        world.SetApplicationPaused(true);
        world.RunFrame(1.0 / 30);
        EXPECT_TRUE(device.Paused());
        const float before = source.Time();
        // A paused null device must ignore the time passed to Update: five frames would otherwise
        // move the playhead by about 0.17 s.
        for (int frame = 0; frame < 5; ++frame) device.Update(1.0f / 30.0f);
        if (device.Mode() == AudioDeviceMode::Null) {
            EXPECT_FLOAT_EQ(source.Time(), before);
        }
        world.SetApplicationPaused(false);
        world.RunFrame(1.0 / 30);
        EXPECT_FALSE(device.Paused());
        for (int frame = 0; frame < 5; ++frame) device.Update(1.0f / 30.0f);
        if (device.Mode() == AudioDeviceMode::Null) {
            EXPECT_GT(source.Time(), before);
        }
        // One line per change of state: the five updates made in each state must not log it again.
        EXPECT_EQ(log.Count("Sound device paused with the application"), 1u);
        EXPECT_EQ(log.Count("Sound device resumed with the application"), 1u);
        EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
    }
}

TEST(AudioDeviceTest, OnlyOneDeviceAtATime)
{
    AudioDevice first{{.mode = AudioDeviceMode::Loopback}};
    // Started after the first device is open, so the one warning counted below comes from the
    // second.
    LogCapture log;
    AudioDevice second{{.mode = AudioDeviceMode::Loopback}};
    EXPECT_EQ(second.Mode(), AudioDeviceMode::Off);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_EQ(AudioDevice::Current(), &first);

    // An Off device takes every call quietly.
    AudioSource source(second);
    source.SetClip(AudioClip::FromData("Sine", Sine(440.0f, 0.1f)));
    source.Play();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(second.Render(128).empty());
}

TEST(AudioDeviceTest, ReopensAfterClose)
{
    {
        AudioDevice device{{.mode = AudioDeviceMode::Loopback}};
    }
    // The inner scope has destroyed the first device, which must clear the shared slot; otherwise
    // the next one would come up Off, as in the test above.
    EXPECT_EQ(AudioDevice::Current(), nullptr);
    AudioDevice device{{.mode = AudioDeviceMode::Loopback, .channels = 1}};
    EXPECT_EQ(device.Mode(), AudioDeviceMode::Loopback);
    AudioSource source(device);
    source.SetClip(AudioClip::FromData("Sine", Sine(440.0f, 0.1f)));
    source.Play();
    EXPECT_GT(Rms(device.Render(Frames(0.05f))), 0.1f);
}

struct FormatCase {
    int channels;
    AudioSampleType type;
};

class AudioFormatTest : public ::testing::TestWithParam<FormatCase> { };

TEST_P(AudioFormatTest, RendersInterleavedFloatAndInt16)
{
    const FormatCase& c = GetParam();
    AudioDevice device{
        {.mode = AudioDeviceMode::Loopback, .frequency = RATE, .channels = c.channels, .sampleType = c.type}};
    ASSERT_EQ(device.Mode(), AudioDeviceMode::Loopback);
    EXPECT_EQ(device.Channels(), c.channels);
    AudioSource source(device);
    source.SetClip(AudioClip::FromData("Sine", Sine(440.0f, 1.0f)));
    source.Play();
    // Both render calls must work whatever sample type the device was opened with. They continue
    // the same playback, 2000 frames or about 0.04 s in total, so the 1 s clip is still sounding
    // in the second.
    std::vector<float> floats = device.Render(1000);
    EXPECT_EQ(floats.size(), static_cast<std::size_t>(1000 * c.channels));
    EXPECT_GT(Rms(floats), 0.05f);
    std::vector<std::int16_t> shorts = device.RenderInt16(1000);
    EXPECT_EQ(shorts.size(), static_cast<std::size_t>(1000 * c.channels));
    int loud = 0;
    // Each comparison adds 0 or 1. The limit of 1000 is about 3% of the int16 range, so samples
    // wrongly scaled to a few units would not count as loud.
    for (std::int16_t s : shorts) loud += std::abs(s) > 1000;
    EXPECT_GT(loud, 100);
}

INSTANTIATE_TEST_SUITE_P(Cases, AudioFormatTest,
    ::testing::Values(FormatCase{1, AudioSampleType::Float32}, FormatCase{2, AudioSampleType::Float32},
        FormatCase{1, AudioSampleType::Int16}, FormatCase{2, AudioSampleType::Int16}),
    [](const ::testing::TestParamInfo<FormatCase>& info) {
        return std::string(info.param.channels == 1 ? "Mono" : "Stereo")
            + (info.param.type == AudioSampleType::Float32 ? "Float" : "Int16");
    });

// The game plays no effects through auxiliary sends, and OpenAL Soft gives each of its voices
// (allocated for 256 sources whatever is asked) the filter state of every send: a context made
// with the default two sends holds about 0.8 MB it never uses.
TEST(AudioDeviceTest, TheMixerIsMadeWithoutAuxiliarySends)
{
    for (AudioDeviceMode mode : {AudioDeviceMode::Auto, AudioDeviceMode::Null, AudioDeviceMode::Loopback}) {
        SCOPED_TRACE(AudioDevice::ModeName(mode));
        AudioDevice device{{.mode = mode}};
        ASSERT_TRUE(device.IsOpen());
        EXPECT_EQ(device.AuxiliarySends(), 0);
    }
}

TEST(AudioDeviceTest, PlaybackDeviceRefusesToRenderWithOneWarning)
{
    AudioDevice device{{.mode = AudioDeviceMode::Playback}};
    // The mode asked for is not guaranteed: without a backend the device settles on another one,
    // and there is nothing to test.
    if (device.Mode() != AudioDeviceMode::Playback) GTEST_SKIP() << "no playback backend here";
    LogCapture log;
    EXPECT_TRUE(device.Render(64).empty());
    EXPECT_TRUE(device.Render(64).empty());
    // Two refused calls, one warning: a caller that renders every frame must not flood the log.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

TEST(AudioMixerTest, ChannelsFormATreeOfGains)
{
    AudioDevice device{{.mode = AudioDeviceMode::Loopback}};
    AudioMixer& mixer = device.Mixer();
    for (const char* name : {"Master", "Music", "Effects", "UI"}) EXPECT_TRUE(mixer.HasChannel(name)) << name;
    EXPECT_TRUE(mixer.AddChannel("Battle", "Effects"));
    mixer.SetGain("Effects", 0.5f);
    mixer.SetGain("Battle", 0.5f);
    mixer.SetGain("Master", 0.8f);
    // Gains multiply up to the root: Battle 0.5 x Effects 0.5 x Master 0.8 = 0.2, while Music
    // keeps its own 1.0 and gets only Master's 0.8.
    EXPECT_FLOAT_EQ(mixer.EffectiveGain("Battle"), 0.2f);
    EXPECT_FLOAT_EQ(mixer.EffectiveGain("Music"), 0.8f);
    EXPECT_FLOAT_EQ(mixer.EffectiveGain(""), 0.8f);
    // Decibels convert as 10^(dB/20), so -6.0206 dB is a gain of 0.5.
    mixer.SetGainDecibels("Music", -6.0206f);
    EXPECT_NEAR(mixer.Gain("Music"), 0.5f, 1e-4f);
    // The formula alone would give 0.00001 for -100 dB; a level this low is cut to exactly zero.
    EXPECT_EQ(AudioMixer::DecibelsToGain(-100.0f), 0.0f);

    LogCapture log;
    EXPECT_FALSE(mixer.AddChannel("Battle"));
    EXPECT_FALSE(mixer.AddChannel("Voices", "Nowhere"));
    mixer.SetGain("Nowhere", 0.1f);
    EXPECT_EQ(log.Count(LogLevel::Warning), 3u);
    // An unknown channel resolves to Master's gain, and the rejected 0.1 has no effect.
    EXPECT_FLOAT_EQ(mixer.EffectiveGain("Nowhere"), 0.8f);
}

}  // namespace
