// Long sounds (the music) are streamed: the clip keeps only its file, and the player decodes a
// slice at a time as the mix plays it, looping without a gap, stopping at the end, seeking.

#include "audio_test_support.h"

#include "engine/audio_source.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace Engine;
using namespace AudioTest;

namespace {

// A 16-bit mono WAV of a steady tone, `seconds` long.
std::filesystem::path WriteTone(const std::string& name, float seconds)
{
    std::filesystem::path file
        = std::filesystem::temp_directory_path() / ("skyhop_stream_" + std::to_string(::getpid()) + "_" + name + ".wav");
    AudioData tone = Sine(440.0f, seconds);
    const auto bytes = static_cast<std::uint32_t>(tone.samples.size() * 2);
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(RATE);
    u32(RATE * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (float s : tone.samples) u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(s * 32767.0f))));
    return file;
}

class AudioStreamTest : public LoopbackTest {
protected:
    void SetUp() override { file = WriteTone(::testing::UnitTest::GetInstance()->current_test_info()->name(), LENGTH); }
    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove(file, ec);
    }

    // Renders `seconds` of the mix in frames of a thirtieth of a second, feeding the streams
    // between them as the game's frames do; returns the quietest frame's RMS.
    float Play(float seconds)
    {
        float quietest = 1;
        for (int frames = static_cast<int>(seconds * 30); frames-- > 0;) {
            quietest = std::min(quietest, Rms(device.Render(RATE / 30)));
            device.Update(1.0f / 30);
        }
        return quietest;
    }

    static constexpr float LENGTH = AudioClip::STREAM_SECONDS + 1;
    std::filesystem::path file;
};

TEST_F(AudioStreamTest, ALongSoundIsStreamedNotDecodedUpFront)
{
    auto clip = AudioClip::Load(file);
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->Streamed());
    EXPECT_EQ(clip->Buffer(), 0u) << "no buffer of the whole sound";
    EXPECT_NEAR(clip->Length(), LENGTH, 1e-3f);
    EXPECT_EQ(clip->Name(), file.stem().string());
    EXPECT_FALSE(AudioClip::FromData("short", Sine(440.0f, 0.5f))->Streamed());
}

TEST_F(AudioStreamTest, ALoopPlaysOnWithoutAGapAndItsTimeWraps)
{
    AudioSource source(device);
    source.SetClip(AudioClip::Load(file));
    source.SetLoop(true);
    source.Play();
    EXPECT_GT(Play(LENGTH + 2), 0.3f) << "every frame of the mix has the tone, across the wrap";
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.Time(), 2.0f, 0.05f);
}

TEST_F(AudioStreamTest, WithoutLoopItStopsAtItsEnd)
{
    AudioSource source(device);
    source.SetClip(AudioClip::Load(file));
    source.Play();
    EXPECT_GT(Play(LENGTH - 0.5f), 0.3f);
    EXPECT_TRUE(source.IsPlaying());
    Play(1.5f);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(Rms(device.Render(RATE / 10)), 0.0f);
}

TEST_F(AudioStreamTest, SetTimeMovesThePlayheadAndPauseHoldsIt)
{
    AudioSource source(device);
    source.SetClip(AudioClip::Load(file));
    source.Play();
    Play(1);
    source.SetTime(7.5f);
    EXPECT_NEAR(source.Time(), 7.5f, 0.01f);
    Play(1);
    EXPECT_NEAR(source.Time(), 8.5f, 0.05f);
    source.Pause();
    Play(1);
    EXPECT_NEAR(source.Time(), 8.5f, 0.05f);
    EXPECT_EQ(Rms(device.Render(RATE / 10)), 0.0f);
    source.UnPause();
    EXPECT_GT(Play(0.5f), 0.3f);
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.Time(), 0.0f);
}

}  // namespace

namespace {

// Bytes this process has read from files so far (Linux's count, every thread included).
std::uint64_t BytesRead()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return 0;
}

}  // namespace

// The null device mixes into nothing (a headless run): a long sound there keeps its time and
// ends (or wraps) when it should, but its file is not read and decoded past what opening it takes.
TEST(AudioStreamNullTest, TheNullDeviceTimesALongSoundWithoutDecodingIt)
{
    constexpr float LENGTH = AudioClip::STREAM_SECONDS + 1;
    const std::filesystem::path file = WriteTone("null_device", LENGTH);
    const auto size = std::filesystem::file_size(file);
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looping" : "once");
        AudioDevice device{{.mode = AudioDeviceMode::Null, .frequency = RATE, .channels = 1}};
        ASSERT_EQ(device.Mode(), AudioDeviceMode::Null);
        AudioSource source(device);
        source.SetClip(AudioClip::Load(file));
        source.SetLoop(loop);
        const std::uint64_t before = BytesRead();
        source.Play();
        for (int frame = 0; frame < 30 * 10; ++frame) device.Update(1.0f / 30);
        EXPECT_TRUE(source.IsPlaying());
        EXPECT_NEAR(source.Time(), 10.0f, 0.05f);
        source.SetTime(2);
        EXPECT_NEAR(source.Time(), 2.0f, 0.01f);
        for (int frame = 0; frame < 30 * 10; ++frame) device.Update(1.0f / 30);
        if (loop) {
            EXPECT_TRUE(source.IsPlaying());
            EXPECT_NEAR(source.Time(), 12.0f - LENGTH, 0.05f) << "it wraps";
        } else {
            EXPECT_FALSE(source.IsPlaying()) << "it ends after its length";
        }
        EXPECT_LT(BytesRead() - before, size / 8) << "of a " << size << "-byte file";
    }
    std::error_code ec;
    std::filesystem::remove(file, ec);
}
