// Checks the sounds the build renders for the game (tools/synth) against what the game needs of
// them: every id present, short effects that never clip, and a quieter music loop of at least a
// minute that joins up without a jump.

#include "audio_test_support.h"

#include <filesystem>
#include <map>

using namespace Engine;
using namespace AudioTest;

namespace {

const std::filesystem::path SOUND_DIR = SKYHOP_BINARY_DIR "/assets/audio/";
const char* const EFFECT_IDS[] = {"Click", "Jump", "Trampoline", "EnemyDeath", "Shuriken", "Wasabi", "BrokenPlatform",
    "Fall", "Revive", "Bubble", "Star", "GameOver"};
const float MINUS_ONE_DBFS = 0.8913f;

float LoadedRms(const AudioData& data) { return Rms(data.samples); }

class GeneratedSoundsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(SOUND_DIR / "Music.ogg")) GTEST_SKIP() << "sounds not rendered in " << SOUND_DIR;
    }

    static AudioData Decode(const std::string& id)
    {
        std::string error;
        std::optional<AudioData> data = AudioClip::Decode(SOUND_DIR / (id + (id == "Music" ? ".ogg" : ".wav")), &error);
        EXPECT_TRUE(data.has_value()) << id << ": " << error;
        return data.value_or(AudioData{});
    }
};

TEST_F(GeneratedSoundsTest, EveryEffectIsShortAndPeaksBelowMinusOneDbfs)
{
    for (const char* id : EFFECT_IDS) {
        AudioData data = Decode(id);
        EXPECT_LE(Peak(data.samples), MINUS_ONE_DBFS) << id;
        EXPECT_GT(Peak(data.samples), 0.1f) << id;
        EXPECT_GE(data.Seconds(), 0.05f) << id;
        EXPECT_LE(data.Seconds(), 2.5f) << id;
        // Clips start and end at silence, so playing one never clicks.
        ASSERT_FALSE(data.samples.empty()) << id;
        EXPECT_LT(std::fabs(data.samples.front()), 0.01f) << id;
        EXPECT_LT(std::fabs(data.samples.back()), 0.01f) << id;
    }
}

TEST_F(GeneratedSoundsTest, EffectsAreDistinct)
{
    std::map<std::string, AudioData> effects;
    for (const char* id : EFFECT_IDS) effects[id] = Decode(id);
    for (auto a = effects.begin(); a != effects.end(); ++a) {
        for (auto b = std::next(a); b != effects.end(); ++b) {
            EXPECT_NE(a->second.samples, b->second.samples) << a->first << " and " << b->first;
        }
    }
}

TEST_F(GeneratedSoundsTest, MusicIsAMinuteLongQuieterThanEveryEffectAndLoopsSmoothly)
{
    AudioData music = Decode("Music");
    EXPECT_GE(music.Seconds(), 60.0f);
    EXPECT_LE(Peak(music.samples), MINUS_ONE_DBFS);
    const float musicRms = LoadedRms(music);
    EXPECT_GT(musicRms, 0.01f);
    for (const char* id : EFFECT_IDS) EXPECT_LT(musicRms, LoadedRms(Decode(id))) << id;

    // The jump from the last sample back to the first is no bigger than the music's own steps.
    ASSERT_GT(music.samples.size(), 2u);
    float largestStep = 0;
    for (std::size_t i = 1; i < music.samples.size(); ++i) {
        largestStep = std::max(largestStep, std::fabs(music.samples[i] - music.samples[i - 1]));
    }
    EXPECT_LE(std::fabs(music.samples.front() - music.samples.back()), largestStep);
    EXPECT_LT(std::fabs(music.samples.front() - music.samples.back()), 0.05f);
}

TEST_F(GeneratedSoundsTest, EverySoundLoadsAsAClipNamedAfterItsId)
{
    AudioDevice device{{.mode = AudioDeviceMode::Loopback}};
    for (const char* id : EFFECT_IDS) {
        auto clip = AudioClip::Load(SOUND_DIR / (std::string(id) + ".wav"));
        ASSERT_NE(clip, nullptr) << id;
        EXPECT_EQ(clip->Name(), id);
        EXPECT_NE(clip->Buffer(), 0u);
    }
    auto music = AudioClip::Load(SOUND_DIR / "Music.ogg");
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->Name(), "Music");
}

}  // namespace
