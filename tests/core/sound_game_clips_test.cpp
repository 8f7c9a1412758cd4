// The game's own sound list and clips: every sound id is listed once, and every clip the build
// renders plays through the sound service and is heard.

#include "persistence_fixture.h"

#include "core/services/game_options_service.h"
#include "core/services/music_service.h"
#include "core/services/preferences_service.h"
#include "core/services/sound_service.h"
#include "core/services/sounds.h"
#include "core/settings/settings_reader.h"

#include "engine/audio_clip.h"
#include "engine/audio_device.h"
#include "engine/audio_source.h"
#include "engine/resources.h"

#include <algorithm>
#include <cmath>

namespace {

using Core::Services::Sounds;

// Music is left out because it is an .ogg played by the music service, so the code below adds it
// separately. The ids double as file stems: adding one here calls for a clip of exactly that name.
const std::vector<std::string_view> EFFECTS
    = {Sounds::Click, Sounds::GameOver, Sounds::Jump, Sounds::Trampoline, Sounds::EnemyDeath, Sounds::Shuriken,
        Sounds::Wasabi, Sounds::BrokenPlatform, Sounds::Fall, Sounds::Revive, Sounds::Bubble, Sounds::Star};

TEST(GameSounds, TheAuthoredListNamesEverySoundIdOnce)
{
    Engine::Resources::SetAssetsRoot(SKYHOP_SOURCE_DIR "/assets");
    auto asset = Core::Settings::SettingsReader::LoadAsset("settings/sound_settings.json");
    auto* settings = dynamic_cast<Core::Settings::SoundSettings*>(asset.get());
    ASSERT_NE(settings, nullptr);
    std::vector<std::string> names;
    // The stem drops folder and extension, so "audio/Click.wav" is compared as "Click".
    for (const auto& path : settings->AudioClips) names.push_back(std::filesystem::path(path).stem().string());
    std::vector<std::string_view> ids = EFFECTS;
    ids.push_back(Sounds::Music);
    EXPECT_EQ(names.size(), ids.size());
    // Equal sizes together with a count of one for each id rule out duplicates, gaps and unknown
    // extra names.
    for (std::string_view id : ids) EXPECT_EQ(std::count(names.begin(), names.end(), id), 1) << id;
}

class GameClips : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        generated = std::filesystem::path(SKYHOP_BINARY_DIR) / "assets";
        // Skipping leaves SetUp here, with the device still null and the assets root unchanged;
        // TearDown runs all the same and copes with both.
        if (!std::filesystem::exists(generated / "audio" / "Click.wav"))
            GTEST_SKIP() << "the game's clips are rendered by the skyhop_sounds target; build it first";
        Engine::Resources::SetAssetsRoot(generated);
        // Loopback hands the mix to Render instead of a sound card. With one channel, one float is
        // one frame, so seconds times 48000 gives the sample count.
        device = std::make_unique<Engine::AudioDevice>(
            Engine::AudioDeviceOptions{.mode = Engine::AudioDeviceMode::Loopback, .frequency = 48000, .channels = 1});
        for (std::string_view id : EFFECTS) soundSettings.AudioClips.push_back("audio/" + std::string(id) + ".wav");
        soundSettings.AudioClips.push_back("audio/Music.ogg");
    }
    void TearDown() override
    {
        // The world goes before the device, so its audio sources are gone by the time the device
        // closes.
        world.reset();
        device.reset();
        Engine::Resources::SetAssetsRoot(SKYHOP_SOURCE_DIR "/assets");
        ServicesTest::TearDown();
    }
    std::filesystem::path generated;
    std::unique_ptr<Engine::AudioDevice> device;
};

TEST_F(GameClips, EveryEffectPlaysAndIsHeardAndTheMusicIsQuieter)
{
    auto* sound = Add<Core::Services::SoundService>();
    auto* music = Add<Core::Services::MusicService>();
    Add<Core::Services::PreferencesService>();
    auto* options = Add<Core::Services::GameOptionsService>();
    Wire();
    RunAll();
    // The music is switched off so that each measurement below holds one effect alone.
    options->SetMusic(false);
    RunFrames(30);
    float loudestEffect = 0;
    for (std::string_view id : EFFECTS) {
        SCOPED_TRACE(std::string(id));
        Engine::AudioSource* player = sound->PlaySound(id);
        ASSERT_NE(player, nullptr);
        const float length = player->Clip()->Length();
        EXPECT_GT(length, 0.02f);
        EXPECT_LT(length, 2.5f) << "effects are short";
        // The extra 480 samples are 10 ms past the end: a 0.5 s clip renders 24000 + 480 samples.
        std::vector<float> mix = device->Render(static_cast<int>(length * 48000) + 480);
        float peak = 0;
        double sum = 0;
        for (float s : mix) {
            peak = std::max(peak, std::fabs(s));
            sum += double(s) * s;
        }
        EXPECT_GT(peak, 0.05f) << "heard";
        // -1 dBFS is 10^(-1/20), about 0.8913 of full scale.
        EXPECT_LE(peak, 0.8913f) << "no louder than -1 dBFS";
        // The highest RMS over the effects is kept as the yardstick for the music below.
        loudestEffect = std::max(loudestEffect, static_cast<float>(std::sqrt(sum / static_cast<double>(mix.size()))));
        // Without this stop, a tail could leak into the next effect's measurement.
        sound->StopSound(player);
    }
    options->SetMusic(true);
    RunFrames(30);
    ASSERT_TRUE(music->MusicSource()->IsPlaying());
    std::vector<float> mix = device->Render(48000 * 4);
    double sum = 0;
    for (float s : mix) sum += double(s) * s;
    const float musicRms = static_cast<float>(std::sqrt(sum / static_cast<double>(mix.size())));
    EXPECT_GT(musicRms, 0.005f);
    EXPECT_LT(musicRms, loudestEffect) << "the music sits under the effects";
    // Checked last, so it covers the warnings of the whole run.
    EXPECT_EQ(log->Count(Engine::LogLevel::Warning), 0u);
}

}  // namespace
