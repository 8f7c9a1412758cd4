/*
 * Plays short test clips through the sound service and checks them from two sides: the service's
 * lists of busy and free players, and the samples rendered from a loopback device. The two run on
 * separate clocks: RunFrames advances game time, which decides when a player returns to the pool,
 * while rendering advances the mix, which decides when a clip is heard to end. Most tests call
 * Launch first; those that need other wiring or a missing option do its steps themselves and must
 * set the sound pointer before using it.
 */
#include "sound_fixture.h"

#include "core/exceptions/injection_exception.h"
#include "core/services/game_options_service.h"
#include "core/services/preferences_service.h"
#include "core/services/sound_service.h"
#include "core/services/sounds.h"

#include "engine/audio_source.h"
#include "engine/time.h"
#include "engine/transform.h"

namespace {

using Core::Notifications::NotificationParams;
using Core::Notifications::NotificationType;
using Core::Services::GameOptionsService;
using Core::Services::PreferencesService;
using Core::Services::Sounds;
using Core::Services::SoundService;

// The RMS of a sine wave is its amplitude divided by the square root of two, which is what a clip
// at full volume and gain should measure.
constexpr float SINE_RMS = SoundTest::AMPLITUDE / 1.41421356f;

class Sound : public SoundTest {
protected:
    // The sound service with the options that switch it, started as the game starts them.
    void Launch()
    {
        // The options service has to run too, because it sends the state that switches sound on;
        // until then PlaySound returns null.
        sound = Add<SoundService>();
        Add<PreferencesService>();
        options = Add<GameOptionsService>();
        Wire();
        RunAll();
    }
    // Sends the notification directly, bypassing the options service, so a test can switch sound
    // even when that service never ran.
    void Toggle(bool on) { hub.Dispatch(NotificationType::ToggleSoundState, NotificationParams::Get(on)); }

    SoundService* sound = nullptr;
    GameOptionsService* options = nullptr;
};

TEST_F(Sound, JumpSoundsAtSevenTenthsOfTheOthersThroughTheLoopbackMix)
{
    Launch();
    ASSERT_EQ(sound->Device(), device.get()) << "the open device is shared, not a second one opened";
    for (std::string_view id : {Sounds::Click, Sounds::Star}) {
        SCOPED_TRACE(std::string(id));
        Engine::AudioSource* player = sound->PlaySound(id);
        ASSERT_NE(player, nullptr);
        // A tenth of a second is half of the 0.2 s clip, so the measurement never runs into the
        // silence after its end.
        EXPECT_NEAR(RenderRms(0.1f), SINE_RMS, SINE_RMS * 0.02f);
        sound->StopSound(player);
    }
    // Measured the same way as the jump below, so the ratio of the two depends on volume alone and
    // not on the clip's amplitude.
    const float others = [&] {
        Engine::AudioSource* click = sound->PlaySound(Sounds::Click);
        float rms = RenderRms(0.1f);
        sound->StopSound(click);
        return rms;
    }();
    Engine::AudioSource* jump = sound->PlaySound(Sounds::Jump, Sounds::JUMP_VOLUME);
    ASSERT_NE(jump, nullptr);
    const float jumpRms = RenderRms(0.1f);
    EXPECT_NEAR(jumpRms / others, 0.7f, 0.01f);
    sound->StopSound(jump);
    EXPECT_LT(RenderPeak(0.05f), 1e-4f) << "a stopped player is silent";
}

TEST_F(Sound, NothingPlaysWhileTheSoundOptionIsOff)
{
    Launch();
    options->SetSound(false);
    // Taken before the refused calls, so the comparison below shows that none of the four
    // overloads and variants grew the pool.
    const std::size_t pool = sound->PoolSize();
    EXPECT_EQ(sound->PlaySound(Sounds::Click), nullptr);
    EXPECT_EQ(sound->PlaySound(Sounds::Jump, Sounds::JUMP_VOLUME), nullptr);
    EXPECT_EQ(sound->PlaySound(host, Sounds::Star), nullptr);
    EXPECT_EQ(sound->PlaySoundPitchProgression(Sounds::Star, 3), nullptr);
    EXPECT_EQ(sound->PoolSize(), pool) << "no player is taken";
    EXPECT_LT(RenderPeak(0.1f), 1e-4f);

    options->SetSound(true);
    ASSERT_NE(sound->PlaySound(Sounds::Click), nullptr);
    EXPECT_GT(RenderRms(0.05f), 0.1f);
}

TEST_F(Sound, SoundIsOffUntilTheOptionArrivesAndSwitchingOffKeepsWhatPlays)
{
    sound = Add<SoundService>();
    Add<PreferencesService>();
    Add<GameOptionsService>();  // wired, but not run: it sends nothing
    Wire();
    sound->Run();
    EXPECT_FALSE(sound->SoundEnabled());
    EXPECT_EQ(sound->PlaySound(Sounds::Click), nullptr);
    Toggle(true);
    Engine::AudioSource* player = sound->PlaySound(Sounds::Click);
    ASSERT_NE(player, nullptr);
    Toggle(false);
    EXPECT_TRUE(player->IsPlaying()) << "players already playing are not stopped";
    EXPECT_GT(RenderRms(0.05f), 0.1f);
}

TEST_F(Sound, InjectedWithTheAudioSettingsItRoutesEffectsBy)
{
    sound = Add<SoundService>();
    Add<PreferencesService>();
    Add<GameOptionsService>();
    // Wiring without the audio settings has to throw; ADD_FAILURE is reached only if it succeeds.
    // The same services are then wired again in full below.
    try {
        Wire(false);
        ADD_FAILURE() << "GameAudioSettings is a declared dependency";
    } catch (const Core::Exceptions::InjectionException& e) {
        EXPECT_EQ(std::string(e.what()),
            "Injection Error: Can't inject 'Core.Settings.GameAudioSettings' into 'Core.Services.SoundService'");
    }

    // Set before wiring, so the service is given these names. Plain effects go to the UI channel's
    // name, effects played on an object to the battle channel's.
    audioSettings.uiChannel = "Effects";
    audioSettings.battleChannel = "Positioned";
    Wire();
    RunAll();
    Engine::AudioSource* player = sound->PlaySound(Sounds::Click);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->Channel(), "Effects");
    Engine::AudioSource* positioned = sound->PlaySound(host, Sounds::Star);
    ASSERT_NE(positioned, nullptr);
    EXPECT_EQ(positioned->Channel(), "Positioned");
    EXPECT_TRUE(device->Mixer().HasChannel("Positioned")) << "a channel the mixer lacked is added under Master";
    // The channel's gain really applies: silence it and the mix goes quiet.
    sound->StopSound(positioned);
    device->Mixer().SetGain("Effects", 0);
    EXPECT_LT(RenderRms(0.05f), 1e-4f);
    device->Mixer().SetGain("Effects", 1);
    // A fiftieth of a second is rendered and thrown away so that the glide does not lower the next
    // measurement. The three renders add up to 0.05 + 0.02 + 0.05 = 0.12 s, still inside the 0.2 s
    // clip.
    device->Render(RATE / 50);  // the mixer glides to a new gain
    EXPECT_NEAR(RenderRms(0.05f), SINE_RMS, SINE_RMS * 0.02f);
    EXPECT_EQ(log->Count("Unknown mixer channel"), 0u);
}

TEST_F(Sound, TheStartedGameRoutesEffectsToTheUiChannel)
{
    Launch();
    Engine::AudioSource* player = sound->PlaySound(Sounds::Click);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->Channel(), "UI");
    EXPECT_FALSE(player->Loop());
    EXPECT_FLOAT_EQ(player->Volume(), 1.0f);
    EXPECT_FLOAT_EQ(player->Pitch(), 1.0f);
    EXPECT_EQ(player->Clip()->Name(), "Click");
}

TEST_F(Sound, ClipsAreFoundByExactNameAndAMissingOneWarnsOnce)
{
    AddClip("click", CLIP_SECONDS);  // another case is another name
    Launch();
    EXPECT_EQ(sound->PlaySound("Trampoline"), nullptr);
    EXPECT_EQ(sound->PlaySound("Trampoline"), nullptr);
    EXPECT_EQ(sound->PlaySound(host, "Trampoline"), nullptr);
    // Three requests through two overloads share one warning, so an effect missing from the list
    // cannot flood the log.
    EXPECT_EQ(log->Count("No sound clip named \"Trampoline\""), 1u);
    EXPECT_TRUE(
        log->Contains(Engine::LogLevel::Warning, "[Core.Services.SoundService] No sound clip named \"Trampoline\""));
    // The clip is looked up before a player is taken, so a failed request leaves the pool empty.
    EXPECT_EQ(sound->PoolSize(), 0u);
    ASSERT_NE(sound->FindClip("click"), nullptr);
    EXPECT_NE(sound->FindClip("click"), sound->FindClip("Click"));
    EXPECT_EQ(sound->FindClip("CLICK"), nullptr);
}

TEST_F(Sound, AListedFileThatCannotBeReadPlaysNothing)
{
    // Placed first in the list, so the clips after it must still load once this one has failed.
    soundSettings.AudioClips.insert(soundSettings.AudioClips.begin(), "audio/Fall.wav");  // never written
    Launch();
    EXPECT_EQ(sound->PlaySound(Sounds::Fall), nullptr);
    EXPECT_EQ(sound->PlaySound(Sounds::Fall), nullptr);
    // The count covers all warnings: the service adds none of its own for a name whose file was
    // listed but failed to load.
    EXPECT_EQ(log->Count(Engine::LogLevel::Warning), 1u) << "the clip loader names the file once";
    EXPECT_TRUE(log->Contains("Fall.wav"));
    EXPECT_NE(sound->PlaySound(Sounds::Click), nullptr) << "the game goes on";
}

TEST_F(Sound, ThePoolReusesPlayersOnceTheirClipHasEnded)
{
    Launch();
    // Ten clicks on ten successive frames: a 0.2 s clip lasts six frames, so at most seven
    // overlap.
    for (int i = 0; i < 10; ++i) {
        ASSERT_NE(sound->PlaySound(Sounds::Click), nullptr);
        RunFrames(1);
    }
    const std::size_t made = sound->PoolSize();
    EXPECT_LE(made, 7u);
    // The lower bound catches players handed out again too early: at 30 frames a second a 0.2 s
    // clip needs six frames, so about six clicks must overlap.
    EXPECT_GE(made, 6u);
    // Ten frames outlast the six or seven that the last click is held, so each player is back in
    // the free list.
    RunFrames(10);
    EXPECT_TRUE(sound->BusySources().empty());
    EXPECT_EQ(sound->FreeSources().size(), made);
    for (int i = 0; i < 10; ++i) {
        sound->PlaySound(Sounds::Click);
        RunFrames(1);
    }
    EXPECT_EQ(sound->PoolSize(), made) << "later clicks reuse the players";
    // The mix agrees: the pooled players ended when their clips did.
    RunFrames(10);
    // Frames do not move the mix here, so 0.3 s is rendered to take it past the end of every 0.2 s
    // clip.
    device->Render(static_cast<int>(0.3f * RATE));
    for (auto* player : sound->FreeSources()) EXPECT_FALSE(player->IsPlaying());
}

TEST_F(Sound, EffectsPlayedWhileGameTimeStandsStillKeepTheirPlayers)
{
    Launch();
    // Players are held for a clip length of game time, so at scale zero the wait does not advance.
    Engine::Time::SetTimeScale(0);
    Engine::AudioSource* first = sound->PlaySound(Sounds::Click);
    // At normal speed 30 frames would be a full second, five times the clip's length.
    RunFrames(30);
    EXPECT_EQ(sound->BusySources().size(), 1u);
    Engine::AudioSource* second = sound->PlaySound(Sounds::Click);
    EXPECT_NE(second, first) << "a new effect takes a new player";
    EXPECT_EQ(sound->PoolSize(), 2u);
    Engine::Time::SetTimeScale(1);
    // The wait resumes with the clock: seven frames are about 0.23 s, just past the 0.2 s clip.
    RunFrames(7);
    EXPECT_TRUE(sound->BusySources().empty());
}

TEST_F(Sound, PitchRules)
{
    Launch();
    struct Case {
        int progression;
        float pitch;
    };
    // The pitch is linear, 1 + progression / 12, so 6 gives 1.5 and -6 gives 0.5. Equal-tempered
    // semitones would give about 1.41 for 6.
    for (const Case& c : std::vector<Case>{{0, 1.0f}, {6, 1.5f}, {12, 2.0f}, {-6, 0.5f}}) {
        Engine::AudioSource* player = sound->PlaySoundPitchProgression(Sounds::Star, c.progression);
        ASSERT_NE(player, nullptr);
        EXPECT_FLOAT_EQ(player->Pitch(), c.pitch) << c.progression;
        EXPECT_FLOAT_EQ(player->Volume(), 1.0f);
    }
    EXPECT_FLOAT_EQ(sound->LowPitchRange(), 0.9f);
    EXPECT_FLOAT_EQ(sound->HighPitchRange(), 1.1f);
    for (int i = 0; i < 50; ++i) {
        // With the fourth argument true the pitch is drawn from the low-to-high range and the 3.0
        // passed here is ignored; 50 draws make a stray value likely to show.
        Engine::AudioSource* player = sound->PlaySound(Sounds::Click, 1, false, true, 3.0f);
        EXPECT_GE(player->Pitch(), 0.9f);
        EXPECT_LE(player->Pitch(), 1.1f);
    }
    // The pitch does not change how long the player is held: a clip length of game time.
    Engine::AudioSource* fast = sound->PlaySound(Sounds::Click, 1, false, false, 2.0f);
    // At pitch 2 the sound itself is over in 0.1 s, or three frames, yet the player is still busy
    // after five and released by seven. The search is by pointer because earlier clicks share the
    // busy list.
    RunFrames(5);
    EXPECT_NE(std::find(sound->BusySources().begin(), sound->BusySources().end(), fast), sound->BusySources().end());
    RunFrames(2);
    EXPECT_EQ(std::find(sound->BusySources().begin(), sound->BusySources().end(), fast), sound->BusySources().end());
}

TEST_F(Sound, LoopsStayBusyUntilStoppedAndStopLoopWaitsOneClipLength)
{
    Launch();
    Engine::AudioSource* loop = sound->PlaySound(Sounds::Star, 1, true);
    ASSERT_NE(loop, nullptr);
    EXPECT_TRUE(loop->Loop());
    // Sixty frames are two seconds, ten clip lengths, so a loop released like a single effect
    // would have left the list.
    RunFrames(60);
    EXPECT_EQ(sound->BusySources(), std::vector<Engine::AudioSource*>{loop});
    device->Render(RATE / 2);
    EXPECT_TRUE(loop->IsPlaying());
    // StopLoop only clears the loop flag and starts the usual wait: the player stays busy after
    // five frames and is free after seven, which lets the clip play out. StopSound, by contrast,
    // frees it at once.
    sound->StopLoop(loop);
    EXPECT_FALSE(loop->Loop());
    RunFrames(5);
    EXPECT_EQ(sound->BusySources().size(), 1u);
    RunFrames(2);
    EXPECT_TRUE(sound->BusySources().empty());
    EXPECT_EQ(sound->FreeSources(), std::vector<Engine::AudioSource*>{loop});
}

TEST_F(Sound, StopSoundAndGetSourceReturnPlayersAtOnce)
{
    Launch();
    Engine::AudioSource* player = sound->PlaySound(Sounds::Click);
    sound->StopSound(player);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_TRUE(sound->BusySources().empty());
    // Its end-of-clip wait must not take it back from its next user.
    Engine::AudioSource* again = sound->PlaySound(Sounds::Star, 1, true);
    EXPECT_EQ(again, player);
    // Ten frames reach past the six for which the stopped click would have been held. Were its old
    // wait still alive, it would free this loop while it plays.
    RunFrames(10);
    EXPECT_EQ(sound->BusySources(), std::vector<Engine::AudioSource*>{again});
    sound->StopSound(again);

    auto clip = sound->FindClip(Sounds::Jump);
    // GetSource hands out a player with its clip set but not started, and it counts as busy until
    // the caller returns it with FreeSource.
    Engine::AudioSource* manual = sound->GetSource(clip);
    EXPECT_EQ(manual->Clip(), clip);
    EXPECT_FALSE(manual->IsPlaying());
    EXPECT_EQ(sound->BusySources(), std::vector<Engine::AudioSource*>{manual});
    Toggle(false);
    EXPECT_NE(sound->GetSource(clip), nullptr) << "taking a player is not playing";
    sound->FreeSource(manual);
    // Freed a second time on purpose: a duplicate entry could later give one player to two effects
    // at once.
    sound->FreeSource(manual);
    EXPECT_EQ(std::count(sound->FreeSources().begin(), sound->FreeSources().end(), manual), 1)
        << "a player is never twice in the free list";
}

TEST_F(Sound, PositionedEffectsHaveTheirOwnObjectWithDistanceFallOff)
{
    Launch();
    Engine::GameObject* enemy = Engine::GameObject::Create("Enemy");
    enemy->GetTransform().SetPosition({40, 0});
    // The effect gets an object of its own at the enemy's position, found below by its name, and
    // never enters the pool.
    Engine::AudioSource* player = sound->PlaySound(enemy, Sounds::Star, 0.8f);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(sound->PoolSize(), 0u) << "not pooled";
    Engine::GameObject* node = Engine::GameObject::Find("One shot audio");
    ASSERT_NE(node, nullptr);
    EXPECT_FLOAT_EQ(node->GetTransform().Position().x, 40.0f);
    EXPECT_EQ(player->Channel(), "Battle");
    EXPECT_FLOAT_EQ(player->SpatialBlend(), 1.0f);
    EXPECT_FLOAT_EQ(player->MinDistance(), 5.0f);
    EXPECT_FLOAT_EQ(player->MaxDistance(), 300.0f);
    EXPECT_FLOAT_EQ(player->Volume(), 0.8f);
    // Linear fall-off from 5 to 300 units: 40 units away keeps (300 - 40) / (300 - 5).
    EXPECT_NEAR(player->DistanceGain(), 260.0f / 295.0f, 1e-3f);
    // Volume 0.8 times a fall-off gain of about 0.88 leaves some 0.7 of the clip, so this loose
    // bound only shows that it is heard.
    EXPECT_GT(RenderRms(0.05f), 0.05f);
    RunFrames(7);
    EXPECT_EQ(Engine::GameObject::Find("One shot audio"), nullptr) << "destroyed one clip length later";
}

}  // namespace
