/*
 * Starts the whole application through App::Initialize and checks the result across its audio,
 * game and native subsystems. Options are stored first, since they are read during startup and
 * passed on to the audio services. The checks then cover the order of the services, the options as
 * applied, the single audio device and, after more frames, the session time counted into the
 * player data.
 */
#include "persistence_fixture.h"

#include "core/app.h"
#include "core/services/preference_keys.h"
#include "core/subsystems/audio_subsystem.h"
#include "core/subsystems/game_subsystem.h"
#include "core/subsystems/native_subsystem.h"

#include "engine/audio_device.h"
#include "engine/audio_source.h"

namespace {

using Core::App;
using Core::Subsystems::AudioSubsystem;
using Core::Subsystems::GameSubsystem;
using Core::Subsystems::NativeSubsystem;

class AudioStartup : public ServicesTest { };

TEST_F(AudioStartup, TheStartedAppHasEveryServiceInPlaceAndTheStoredOptionsApplied)
{
    // Has to be written before Initialize. Sound and music get opposite values, so a mix-up
    // between the two would show below.
    Store().SetString(Data::PreferenceKeys::GAME_OPTIONS, R"({"Sound":true,"Music":false,"Vibration":true})");
    App::Initialize();
    auto* audio = App::Get<AudioSubsystem>();
    auto* game = App::Get<GameSubsystem>();
    auto* native = App::Get<NativeSubsystem>();
    // Asserted rather than expected, because the pointers are dereferenced right after.
    ASSERT_NE(audio, nullptr);
    ASSERT_NE(audio->GetSoundService(), nullptr);
    ASSERT_NE(audio->GetMusicService(), nullptr);
    EXPECT_EQ(audio->GetAllServices().size(), 2u);
    ASSERT_NE(game->GetGameOptionsService(), nullptr);
    ASSERT_NE(game->GetPlayerDataService(), nullptr);
    ASSERT_NE(game->GetTimeService(), nullptr);
    ASSERT_NE(native->GetPreferencesService(), nullptr);
    ASSERT_NE(native->GetVibrationService(), nullptr);
    // In their fixed places.
    EXPECT_EQ(audio->GetAllServices()[0], audio->GetSoundService());
    EXPECT_EQ(audio->GetAllServices()[1], audio->GetMusicService());
    EXPECT_EQ(game->GetAllServices().front(), game->GetGameOptionsService());
    EXPECT_EQ(game->GetAllServices()[1], game->GetPlayerDataService());
    EXPECT_EQ(game->GetAllServices().back(), game->GetTimeService());
    EXPECT_EQ(native->GetAllServices().back(), native->GetVibrationService());

    RunFrames(15);
    EXPECT_EQ(log->Count("Injection Error"), 0u);
    for (auto* s : App::Instance->Subsystems()) EXPECT_EQ(s->GetStatus(), Core::Subsystems::SubsystemStatus::Running);

    // The game options ran after the audio services, which were already listening.
    EXPECT_TRUE(audio->GetSoundService()->SoundEnabled());
    EXPECT_FALSE(audio->GetMusicService()->MusicState());
    ASSERT_NE(audio->GetMusicService()->MusicSource(), nullptr);
    EXPECT_FALSE(audio->GetMusicService()->MusicSource()->IsPlaying());
    // One device for the game, the null device in a run without a sound card or window.
    Engine::AudioDevice* device = audio->GetSoundService()->Device();
    ASSERT_NE(device, nullptr);
    // Being the current device as well shows that the service holds the one device open in the
    // process.
    EXPECT_EQ(device, Engine::AudioDevice::Current());
    EXPECT_EQ(device->Mode(), Engine::AudioDeviceMode::Null);
    EXPECT_EQ(log->Count("sound is mixed into the null device"), 1u);
    EXPECT_EQ(log->Count("An audio device is already open"), 0u);

    // The time service counts into the player data it was given.
    RunFrames(31);
    EXPECT_GE(game->GetPlayerDataService()->SessionTime(), 1);
}

}  // namespace
