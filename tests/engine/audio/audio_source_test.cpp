/*
 * Plays sine clips through an AudioSource on a loopback device and judges the result by the
 * samples that come out as well as by the source's own state. The tests move playback on by
 * calling Render, so durations and playheads can be compared with the number of frames rendered.
 * Level tests first measure a clip at full gain and then compare ratios, which keeps the device's
 * own output level out of the result. Samples right after a change are often skipped, because
 * gains ramp instead of jumping.
 */
#include "audio_test_support.h"

#include "engine/audio_listener.h"
#include "engine/audio_mixer.h"
#include "engine/audio_source.h"
#include "engine/log.h"

using namespace Engine;
using namespace AudioTest;

namespace {

class AudioSourceTest : public LoopbackTest {
protected:
    // RMS of a steady stretch of the mix, after the first block where gains settle.
    float SteadyRms(int frames = Frames(0.2f))
    {
        std::vector<float> mix = device.Render(frames);
        // The 1024 skipped samples are also frames, since the device is mono; the default 9600
        // frames leave 8576 to measure, while 1024 or fewer would leave none and return 0. Each
        // call also moves the playhead on by the frames it renders.
        return Rms(mix, 1024);
    }
};

TEST_F(AudioSourceTest, PlayingClipRendersSoundAndIdleSourceIsSilent)
{
    AudioSource source(device);
    source.SetClip(SineClip());
    EXPECT_EQ(Peak(device.Render(Frames(0.05f))), 0.0f);

    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    std::vector<float> mix = device.Render(Frames(0.1f));
    EXPECT_GT(Rms(mix), 0.1f);
    EXPECT_LE(Peak(mix), 0.51f);
}

TEST_F(AudioSourceTest, VolumeScalesTheMixLinearly)
{
    AudioSource source(device);
    source.SetClip(SineClip(2.0f));
    source.SetLoop(true);
    source.Play();
    const float full = SteadyRms();
    for (float volume : {0.7f, 0.5f, 0.25f}) {
        source.SetVolume(volume);
        device.Render(256);  // let the gain ramp finish
        EXPECT_NEAR(SteadyRms() / full, volume, 0.01f) << "volume " << volume;
    }
}

// One combination of gains. expectedRatio is channelGain x masterGain x listenerVolume, or 0 when
// muted, relative to the same clip played with nothing turned down.
struct GainCase {
    const char* name;
    bool mute;
    const char* channel;
    float channelGain;
    float masterGain;
    float listenerVolume;
    float expectedRatio;
};

class AudioGainTest : public AudioSourceTest, public ::testing::WithParamInterface<GainCase> { };

TEST_P(AudioGainTest, MuteMixerAndListenerMultiplyIntoTheSource)
{
    const GainCase& c = GetParam();
    AudioSource reference(device);
    reference.SetClip(SineClip(1.0f));
    reference.Play();
    const float full = SteadyRms();
    // Measured before any gain is touched, then stopped so that it does not add to the mix of the
    // source under test.
    reference.Stop();

    AudioSource source(device);
    source.SetClip(SineClip(1.0f));
    source.SetChannel(c.channel);
    source.SetMute(c.mute);
    device.Mixer().SetGain(c.channel, c.channelGain);
    device.Mixer().SetGain(AudioMixer::MASTER, c.masterGain);
    device.Listener().SetVolume(c.listenerVolume);
    source.Play();
    const float measured = SteadyRms();
    // Silence is checked exactly: the 0.01 tolerance of the ratio would let a faint leak pass.
    if (c.expectedRatio == 0.0f) {
        EXPECT_EQ(measured, 0.0f);
    } else {
        EXPECT_NEAR(measured / full, c.expectedRatio, 0.01f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AudioGainTest,
    ::testing::Values(GainCase{"Muted", true, "Effects", 1.0f, 1.0f, 1.0f, 0.0f},
        GainCase{"ChannelSilent", false, "Effects", 0.0f, 1.0f, 1.0f, 0.0f},
        GainCase{"MasterSilent", false, "Music", 1.0f, 0.0f, 1.0f, 0.0f},
        GainCase{"ListenerSilent", false, "UI", 1.0f, 1.0f, 0.0f, 0.0f},
        GainCase{"ChannelHalf", false, "Effects", 0.5f, 1.0f, 1.0f, 0.5f},
        GainCase{"ChannelTimesMaster", false, "Music", 0.5f, 0.5f, 1.0f, 0.25f},
        GainCase{"ListenerHalf", false, "UI", 1.0f, 1.0f, 0.5f, 0.5f}),
    [](const ::testing::TestParamInfo<GainCase>& info) { return info.param.name; });

TEST_F(AudioSourceTest, MixerGainChangeReachesPlayingSources)
{
    AudioSource source(device);
    source.SetClip(SineClip(1.0f));
    source.SetChannel("Effects");
    source.Play();
    const float full = SteadyRms();
    device.Mixer().SetGain("Effects", 0.0f);
    // Rendered and thrown away so the ramp is over before measuring. The whole test uses about
    // 0.61 s of the 1 s clip, so the source is still playing when its level returns.
    device.Render(256);
    EXPECT_EQ(SteadyRms(), 0.0f);
    device.Mixer().SetGain("Effects", 1.0f);
    device.Render(256);
    EXPECT_NEAR(SteadyRms() / full, 1.0f, 0.01f);
}

TEST_F(AudioSourceTest, UnknownChannelWarnsAndPlaysThroughMaster)
{
    LogCapture log;
    AudioSource source(device);
    source.SetChannel("Battle");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"Battle\""));
    device.Mixer().SetGain(AudioMixer::MASTER, 0.5f);
    EXPECT_FLOAT_EQ(source.EffectiveGain(), 0.5f);
}

// Playing faster shortens the clip: expectedSeconds is the 0.5 s clip length divided by pitch, so
// 1.25 gives 0.4 s.
struct PitchCase {
    float pitch;
    float expectedSeconds;
};

class AudioPitchTest : public AudioSourceTest, public ::testing::WithParamInterface<PitchCase> { };

TEST_P(AudioPitchTest, PitchChangesHowLongTheClipLasts)
{
    const PitchCase& c = GetParam();
    AudioSource source(device);
    source.SetClip(SineClip(0.5f, 200.0f));
    source.SetPitch(c.pitch);
    source.Play();
    std::vector<float> mix = device.Render(Frames(1.5f));
    // The + 1 turns the index of the last audible sample into a length; a silent mix gives -1 and
    // so 0 s.
    const float heardSeconds = static_cast<float>(LastAudible(mix) + 1) / RATE;
    EXPECT_NEAR(heardSeconds, c.expectedSeconds, 0.01f) << "pitch " << c.pitch;
    EXPECT_FALSE(source.IsPlaying());
}

INSTANTIATE_TEST_SUITE_P(Cases, AudioPitchTest,
    ::testing::Values(PitchCase{1.0f, 0.5f}, PitchCase{2.0f, 0.25f}, PitchCase{0.5f, 1.0f}, PitchCase{1.25f, 0.4f}),
    [](const ::testing::TestParamInfo<PitchCase>& info) {
        // Test names cannot hold a decimal point, so the pitch is written in hundredths: 1.25
        // becomes Pitch125.
        return "Pitch" + std::to_string(static_cast<int>(std::lround(info.param.pitch * 100)));
    });

TEST_F(AudioSourceTest, LoopKeepsPlayingPastTheClipLength)
{
    AudioSource source(device);
    source.SetClip(SineClip(0.25f));
    source.SetLoop(true);
    source.Play();
    std::vector<float> mix = device.Render(Frames(1.0f));
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_GT(Rms(mix, static_cast<std::size_t>(Frames(0.9f))), 0.1f);
    EXPECT_LT(source.Time(), 0.25f);

    // Clearing the loop lets the current pass finish and then stops.
    source.SetLoop(false);
    // 0.3 s is more than one full pass, so wherever the playhead stood the clip must have ended.
    device.Render(Frames(0.3f));
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, StopSilencesAndRewinds)
{
    AudioSource source(device);
    source.SetClip(SineClip(1.0f));
    source.Play();
    device.Render(Frames(0.2f));
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.Time(), 0.0f);
    std::vector<float> after = device.Render(Frames(0.1f));
    EXPECT_LT(Rms(after, 256), 1e-4f);
}

TEST_F(AudioSourceTest, PauseKeepsThePlayheadAndUnPauseContinues)
{
    AudioSource source(device);
    source.SetClip(SineClip(1.0f));
    source.Play();
    device.Render(Frames(0.25f));
    EXPECT_NEAR(source.Time(), 0.25f, 0.01f);

    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(source.IsPaused());
    EXPECT_LT(Rms(device.Render(Frames(0.2f)), 256), 1e-4f);
    // The 0.2 s rendered while paused must not count; after UnPause another 0.25 s brings the
    // playhead to 0.5 s, not 0.7 s.
    EXPECT_NEAR(source.Time(), 0.25f, 0.01f);

    source.UnPause();
    EXPECT_TRUE(source.IsPlaying());
    device.Render(Frames(0.25f));
    EXPECT_NEAR(source.Time(), 0.5f, 0.01f);
}

TEST_F(AudioSourceTest, TimeSetBeforePlayStartsThere)
{
    AudioSource source(device);
    source.SetClip(SineClip(1.0f));
    // A time set on a stopped source must survive until Play, leaving 0.25 s of the 1 s clip to be
    // heard.
    source.SetTime(0.75f);
    source.Play();
    std::vector<float> mix = device.Render(Frames(0.5f));
    EXPECT_NEAR(static_cast<float>(LastAudible(mix) + 1) / RATE, 0.25f, 0.01f);
}

TEST_F(AudioSourceTest, ListenerPauseHoldsEverySourceAndResumesThem)
{
    AudioSource playing(device);
    playing.SetClip(SineClip(1.0f));
    playing.Play();
    AudioSource paused(device);
    paused.SetClip(SineClip(1.0f));
    paused.Play();
    paused.Pause();

    device.Listener().SetPaused(true);
    // A listener pause is separate from a source's own pause: the source still reports playing
    // although nothing is heard.
    EXPECT_TRUE(playing.IsPlaying());
    EXPECT_LT(Rms(device.Render(Frames(0.1f)), 256), 1e-4f);

    AudioSource startedDuringPause(device);
    startedDuringPause.SetClip(SineClip(1.0f));
    startedDuringPause.Play();
    EXPECT_LT(Rms(device.Render(Frames(0.1f)), 256), 1e-4f);

    device.Listener().SetPaused(false);
    EXPECT_GT(Rms(device.Render(Frames(0.1f)), 256), 0.1f);
    // Resuming the listener must not release a source that was paused on its own.
    EXPECT_TRUE(paused.IsPaused());
    EXPECT_TRUE(startedDuringPause.IsPlaying());
}

TEST_F(AudioSourceTest, PlayWithoutClipWarnsAndStaysSilent)
{
    LogCapture log;
    AudioSource source(device);
    source.Play();
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_FALSE(source.IsPlaying());
}

// position is an offset from the listener. With distances 5 and 300 the gain is (300 - d) / 295,
// held between 0 and 1: 152.5 gives 147.5 / 295 = 0.5, and (-3, 4) is exactly 5 away and so still
// 1.
struct DistanceCase {
    Vector2 position;
    float expectedGain;
};

class AudioDistanceTest : public AudioSourceTest, public ::testing::WithParamInterface<DistanceCase> { };

TEST_P(AudioDistanceTest, GainFallsLinearlyFromMinToMaxDistance)
{
    const DistanceCase& c = GetParam();
    device.Listener().SetPosition({10.0f, 20.0f});
    AudioSource reference(device);
    reference.SetClip(SineClip(1.0f));
    reference.Play();
    const float full = SteadyRms();
    reference.Stop();

    AudioSource source(device);
    source.SetClip(SineClip(1.0f));
    source.SetSpatialBlend(1.0f);
    source.SetMinDistance(5.0f);
    source.SetMaxDistance(300.0f);
    // The listener stands away from the origin, so a gain computed from the absolute position
    // would not match.
    source.SetPosition(Vector2{10.0f, 20.0f} + c.position);
    EXPECT_NEAR(source.DistanceGain(), c.expectedGain, 1e-4f);
    source.Play();
    const float measured = SteadyRms();
    if (c.expectedGain == 0.0f)
        EXPECT_EQ(measured, 0.0f);
    else
        EXPECT_NEAR(measured / full, c.expectedGain, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Cases, AudioDistanceTest,
    ::testing::Values(DistanceCase{{0, 0}, 1.0f}, DistanceCase{{0, 5}, 1.0f}, DistanceCase{{-3, 4}, 1.0f},
        DistanceCase{{152.5f, 0}, 0.5f}, DistanceCase{{0, -78.75f}, 0.75f}, DistanceCase{{0, 226.25f}, 0.25f},
        DistanceCase{{300, 0}, 0.0f}, DistanceCase{{0, 400}, 0.0f}),
    [](const ::testing::TestParamInfo<DistanceCase>& info) {
        return "Case" + std::to_string(info.index) + "Gain"
            + std::to_string(static_cast<int>(std::lround(info.param.expectedGain * 100)));
    });

TEST_F(AudioSourceTest, MovingTheListenerChangesTheFallOff)
{
    AudioSource source(device);
    source.SetClip(SineClip(1.0f));
    source.SetSpatialBlend(1.0f);
    source.SetMinDistance(0.0f);
    source.SetMaxDistance(100.0f);
    source.SetPosition({50.0f, 0.0f});
    EXPECT_NEAR(source.DistanceGain(), 0.5f, 1e-4f);
    device.Listener().SetPosition({50.0f, 80.0f});
    // Now 80 away out of 100, so 0.2, with no call on the source: the gain follows the listener's
    // current position.
    EXPECT_NEAR(source.DistanceGain(), 0.2f, 1e-4f);
    // Half blend is halfway between no fall-off and full fall-off.
    source.SetSpatialBlend(0.5f);
    EXPECT_NEAR(source.DistanceGain(), 0.6f, 1e-4f);
}

TEST_F(AudioSourceTest, ChangingTheClipStops)
{
    AudioSource source(device);
    source.SetClip(SineClip(1.0f));
    source.Play();
    source.SetClip(SineClip(1.0f, 300.0f));
    // The old clip does not carry on, and the new one stays silent because Play has not been
    // called for it.
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_LT(Rms(device.Render(Frames(0.1f)), 256), 1e-4f);
}

TEST(AudioSourceAlone, SourceOutlivingItsDeviceGoesQuiet)
{
    auto device = std::make_unique<AudioDevice>(AudioDeviceOptions{.mode = AudioDeviceMode::Loopback, .channels = 1});
    auto clip = AudioClip::FromData("Sine", Sine(440.0f, 1.0f));
    AudioSource source(*device);
    source.SetClip(clip);
    source.Play();
    // Destroys the device while the source and the clip live on. The source must report that it
    // stopped and accept further calls, and the clip must no longer hold a buffer, so Buffer()
    // returns 0.
    device.reset();
    EXPECT_FALSE(source.IsPlaying());
    source.Play();
    source.SetVolume(0.5f);
    EXPECT_EQ(clip->Buffer(), 0u);
}

}  // namespace
