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
    Store().SetString(Data::PreferenceKeys::GAME_OPTIONS, R"({"Sound":true,"Music":false,"Vibration":true})");
    App::Initialize();
    auto* audio = App::Get<AudioSubsystem>();
    auto* game = App::Get<GameSubsystem>();
    auto* native = App::Get<NativeSubsystem>();
    ASSERT_NE(audio, nullptr);
    ASSERT_NE(audio->soundService(), nullptr);
    ASSERT_NE(audio->musicService(), nullptr);
    EXPECT_EQ(audio->GetAllServices().size(), 2u);
    ASSERT_NE(game->gameOptionsService(), nullptr);
    ASSERT_NE(game->playerDataService(), nullptr);
    ASSERT_NE(game->timeService(), nullptr);
    ASSERT_NE(native->preferencesService(), nullptr);
    ASSERT_NE(native->vibrationService(), nullptr);
    // In their fixed places.
    EXPECT_EQ(audio->GetAllServices()[0], audio->soundService());
    EXPECT_EQ(audio->GetAllServices()[1], audio->musicService());
    EXPECT_EQ(game->GetAllServices().front(), game->gameOptionsService());
    EXPECT_EQ(game->GetAllServices()[1], game->playerDataService());
    EXPECT_EQ(game->GetAllServices().back(), game->timeService());
    EXPECT_EQ(native->GetAllServices().back(), native->vibrationService());

    RunFrames(15);
    EXPECT_EQ(log->Count("Injection Error"), 0u);
    for (auto* s : App::Instance->Subsystems()) EXPECT_EQ(s->GetStatus(), Core::Subsystems::SubsystemStatus::Running);

    // The game options ran after the audio services, which were already listening.
    EXPECT_TRUE(audio->soundService()->SoundEnabled());
    EXPECT_FALSE(audio->musicService()->MusicState());
    ASSERT_NE(audio->musicService()->MusicSource(), nullptr);
    EXPECT_FALSE(audio->musicService()->MusicSource()->IsPlaying());
    // One device for the game, the null device in a run without a sound card or window.
    Engine::AudioDevice* device = audio->soundService()->Device();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device, Engine::AudioDevice::Current());
    EXPECT_EQ(device->Mode(), Engine::AudioDeviceMode::Null);
    EXPECT_EQ(log->Count("sound is mixed into the null device"), 1u);
    EXPECT_EQ(log->Count("An audio device is already open"), 0u);

    // The time service counts into the player data it was given.
    RunFrames(31);
    EXPECT_GE(game->playerDataService()->SessionTime(), 1);
}

}  // namespace
