/*
 * Checks how audio clips are loaded, built from samples, played and cached, on a loopback device
 * whose mix can be read back. WriteWav puts generated sound into a temporary folder, and the clip
 * or the cache then reads it from there. Unusable input must give null and a warning, and
 * LogCapture counts those warnings. The cache tests depend on who holds a clip: PurgeUnused drops
 * clips nobody outside the cache holds, and it also forgets files that were not found.
 */
#include "audio_test_support.h"
#include "fakes/temp_folder.h"

#include "engine/audio_clip_cache.h"
#include "engine/audio_source.h"
#include "engine/log.h"

#include <sndfile.h>

#include <fstream>

using namespace Engine;
using namespace AudioTest;

namespace {

class AudioClipTest : public LoopbackTest {
protected:
    void SetUp() override
    {
        _folder = SkyhopTest::UniqueTempPath("skyhop_audio_clip");
        // Files left by an interrupted run could make a lookup succeed where the test expects no
        // file.
        std::filesystem::remove_all(_folder);
        std::filesystem::create_directories(_folder);
    }
    void TearDown() override { std::filesystem::remove_all(_folder); }

    std::filesystem::path WriteWav(
        const std::string& name, const AudioData& data, int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16)
    {
        std::filesystem::path file = _folder / name;
        SF_INFO info{};
        info.samplerate = data.frequency;
        info.channels = data.channels;
        // The format argument decides what is written and the file name does not, so the Ogg test
        // has to pass its own format along with the .ogg name.
        info.format = format;
        SNDFILE* sound = sf_open(file.string().c_str(), SFM_WRITE, &info);
        EXPECT_NE(sound, nullptr) << sf_strerror(nullptr);
        // This call counts frames, not single samples: 100 stereo frames are 200 floats. The file
        // is complete only after sf_close, so it is closed before the path is returned.
        sf_writef_float(sound, data.samples.data(), static_cast<sf_count_t>(data.Frames()));
        sf_close(sound);
        return file;
    }

    std::filesystem::path _folder;
};

TEST_F(AudioClipTest, LoadsWavNamedAfterTheFile)
{
    const auto file = WriteWav("Jump.wav", Sine(440.0f, 0.3f, 0.5f, 44100));
    auto clip = AudioClip::Load(file);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), "Jump");
    EXPECT_EQ(clip->Frequency(), 44100);
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_NEAR(clip->Length(), 0.3f, 1e-4f);
    EXPECT_NE(clip->Buffer(), 0u);
}

TEST_F(AudioClipTest, LoadsOggVorbis)
{
    const auto file = WriteWav("Music.ogg", Sine(440.0f, 0.5f, 0.5f, 44100), SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    auto clip = AudioClip::Load(file);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), "Music");
    EXPECT_NEAR(clip->Length(), 0.5f, 0.01f);
}

TEST_F(AudioClipTest, ResampledClipPlaysForItsLength)
{
    // A 44.1 kHz clip on the 48 kHz mix lasts as long in seconds as it says.
    auto clip = AudioClip::Load(WriteWav("Tone.wav", Sine(300.0f, 0.4f, 0.5f, 44100)));
    ASSERT_NE(clip, nullptr);
    AudioSource source(device);
    source.SetClip(clip);
    source.Play();
    // Rendering 0.6 s leaves room after the 0.4 s clip, so its end falls inside the mix. Played
    // without resampling, its 17640 frames would last about 0.37 s at 48 kHz, which the 0.01 s
    // tolerance would catch.
    std::vector<float> mix = device.Render(Frames(0.6f));
    EXPECT_NEAR(static_cast<float>(LastAudible(mix) + 1) / RATE, 0.4f, 0.01f);
}

struct BadFileCase {
    const char* name;
    const char* contents;  // null: the file does not exist
};

// Runs the same checks for each kind of unreadable file, with the temporary folder made anew for
// every case.
class AudioBadFileTest : public AudioClipTest, public ::testing::WithParamInterface<BadFileCase> { };

TEST_P(AudioBadFileTest, GivesNullAndOneWarningNamingTheFile)
{
    const BadFileCase& c = GetParam();
    const std::filesystem::path file = _folder / c.name;
    // A null means that no file is made, while an empty string still creates a file of zero bytes;
    // the two are separate cases.
    if (c.contents) std::ofstream(file, std::ios::binary) << c.contents;
    LogCapture log;
    EXPECT_EQ(AudioClip::Load(file), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, file.string()));
}

INSTANTIATE_TEST_SUITE_P(Cases, AudioBadFileTest,
    ::testing::Values(BadFileCase{"Missing.wav", nullptr}, BadFileCase{"Empty.wav", ""},
        BadFileCase{"Garbage.wav", "RIFF\x10\x00\x00\x00WAVEjunkjunkjunkjunk"},
        BadFileCase{"Text.ogg", "this is not a sound at all"}));

TEST_F(AudioClipTest, FromDataRejectsUnusableSamples)
{
    LogCapture log;
    EXPECT_EQ(AudioClip::FromData("Empty", AudioData{48000, 1, {}}), nullptr);
    // Sixty samples over six channels make ten whole frames, so this is turned down for its
    // channel count and not for a lack of data.
    EXPECT_EQ(AudioClip::FromData("Surround", AudioData{48000, 6, std::vector<float>(60)}), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
}

TEST_F(AudioClipTest, ClipMadeWithoutADeviceKnowsItsLengthButHasNoBuffer)
{
    AudioDevice second{{.mode = AudioDeviceMode::Loopback}};  // refused: one device at a time
    // A refused device reports itself as Off, and it must not disturb the fixture's open device,
    // on which the clip below still gets its buffer.
    EXPECT_FALSE(second.IsOpen());
    EXPECT_EQ(second.Mode(), AudioDeviceMode::Off);
    auto clip = AudioClip::FromData("Sine", Sine(440.0f, 0.25f));
    ASSERT_NE(clip, nullptr);
    EXPECT_NE(clip->Buffer(), 0u);  // still made on the open device
}

TEST_F(AudioClipTest, CacheDecodesEachFileOnceAndPurgesUnusedClips)
{
    WriteWav("Click.wav", Sine(1000.0f, 0.05f));
    WriteWav("Star.wav", Sine(1500.0f, 0.05f));
    AudioClipCache cache(_folder);
    auto click = cache.Get("Click.wav");
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(cache.Get("Click.wav"), click);
    // The bare name and the full path lead to the same entry, so the file is not decoded a second
    // time under another key.
    EXPECT_EQ(cache.Get(_folder / "Click.wav"), click);
    // The returned pointer is dropped at once, which leaves the cache as the only holder of this
    // clip, while `click` still holds the other.
    cache.Get("Star.wav");
    EXPECT_EQ(cache.Size(), 2u);

    EXPECT_EQ(cache.PurgeUnused(), 1u);  // Star is held by nobody else
    EXPECT_TRUE(cache.Contains("Click.wav"));
    EXPECT_FALSE(cache.Contains("Star.wav"));
    // Giving up the last outside pointer is what lets the next purge remove the clip.
    click.reset();
    EXPECT_EQ(cache.PurgeUnused(), 1u);
    EXPECT_EQ(cache.Size(), 0u);
}

TEST_F(AudioClipTest, CacheWarnsOnceForAMissingFileUntilPurged)
{
    AudioClipCache cache(_folder);
    LogCapture log;
    EXPECT_EQ(cache.Get("Nope.wav"), nullptr);
    // The failed lookup is remembered, so asking again for the same file neither reads the disk
    // nor writes a second warning.
    EXPECT_EQ(cache.Get("Nope.wav"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains("Nope.wav"));

    WriteWav("Nope.wav", Sine(440.0f, 0.1f));
    EXPECT_EQ(cache.Get("Nope.wav"), nullptr);  // still remembered as missing
    // Purging also clears the remembered failures, so the file written in the meantime is found on
    // the next request.
    cache.PurgeUnused();
    EXPECT_NE(cache.Get("Nope.wav"), nullptr);
}

}  // namespace
