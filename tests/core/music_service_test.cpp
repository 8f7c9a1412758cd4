/*
 * Drives MusicService frame by frame and compares the player's volume with values worked out by
 * the same loops. Launch wires and runs the services and fetches the player, so it must come
 * before any call that reads the player. Toggle then sends the music option through the hub, and
 * Volumes records what each frame sets. A start first fades out whatever volume the player has,
 * even when nothing plays, and then fades the track in from 0.
 */
#include "sound_fixture.h"

#include "core/services/game_options_service.h"
#include "core/services/music_service.h"
#include "core/services/preferences_service.h"

#include "engine/audio_clip.h"
#include "engine/audio_source.h"

namespace {

using Core::Notifications::NotificationParams;
using Core::Notifications::NotificationType;
using Core::Services::GameOptionsService;
using Core::Services::MusicService;
using Core::Services::PreferencesService;

constexpr float STEP = MusicService::FADE_STEP;

// The volumes the fades set, frame by frame, in the single-precision arithmetic they use.
std::vector<float> FadeOutFrom(float volume)
{
    std::vector<float> set;
    for (float v = volume; v > 0; v -= STEP) set.push_back(v);
    return set;
}
std::vector<float> FadeIn()
{
    // The tests expect ten values, from 0 to about 0.9. The next sum lands just above 1 in single
    // precision and ends the loop, so the music settles at about 0.9 and not at full volume.
    std::vector<float> set;
    for (float v = 0; v <= 1.0f; v += STEP) set.push_back(v);
    return set;
}

class Music : public SoundTest {
protected:
    void SetUp() override
    {
        SoundTest::SetUp();
        music = Add<MusicService>();
        Add<PreferencesService>();
        Add<GameOptionsService>();  // injected, not run: the tests send the option themselves
    }
    // Kept out of SetUp so that a test can change the sound settings before the service runs.
    void Launch()
    {
        Wire();
        music->Run();
        player = music->MusicSource();
        ASSERT_NE(player, nullptr);
    }
    void Toggle(bool on) { hub.Dispatch(NotificationType::ToggleMusicState, NotificationParams::Get(on)); }
    // The player's volume now and after each of the next `frames` frames.
    std::vector<float> Volumes(int frames)
    {
        // The present volume is counted too, so n frames give n + 1 values. Callers therefore ask
        // for one frame less than the number of values they expect.
        std::vector<float> seen{player->Volume()};
        for (int i = 0; i < frames; ++i) {
            RunFrames(1);
            seen.push_back(player->Volume());
        }
        return seen;
    }
    bool PlayingMusic() const { return player->IsPlaying() && player->Clip() && player->Clip()->Name() == "Music"; }

    MusicService* music = nullptr;
    Engine::AudioSource* player = nullptr;
};

TEST_F(Music, TheFirstStartFadesTheNewPlayerOutThenFadesTheTrackInOnePerFrame)
{
    Launch();
    EXPECT_EQ(player->Channel(), "Music");
    EXPECT_FLOAT_EQ(player->Volume(), 1.0f) << "a new player has volume 1";
    Toggle(true);
    EXPECT_TRUE(music->MusicState());

    const std::vector<float> out = FadeOutFrom(1.0f);
    const std::vector<float> in = FadeIn();
    ASSERT_EQ(in.size(), 10u);
    EXPECT_FLOAT_EQ(in.back(), 0.9f);
    // One volume a frame: the fade-out's loop as it runs in single precision (from 1 it sets ten
    // values, the last just under 0.1), then the frame on which that loop ends and stops the
    // player, then the track from volume 0 climbing one step a frame to just under 0.9000001.
    std::vector<float> expected = out;
    expected.push_back(out.back());
    expected.insert(expected.end(), in.begin(), in.end());
    // Five more frames show that the volume holds once the fade-in has ended.
    for (int i = 0; i < 5; ++i) expected.push_back(in.back());
    std::vector<float> seen = Volumes(static_cast<int>(expected.size()) - 1);
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(PlayingMusic());
    EXPECT_TRUE(player->Loop());
}

TEST_F(Music, SwitchingOffFadesOutFromTheCurrentVolumeAndStops)
{
    Launch();
    Toggle(true);
    // A start takes about 21 frames: ten fade-out values, the frame that stops the player and ten
    // fade-in values. Forty leave room to spare.
    RunFrames(40);
    ASSERT_TRUE(PlayingMusic());
    // The RMS of a sine wave is its amplitude divided by the square root of 2, here scaled by the
    // player's volume of 0.9.
    EXPECT_NEAR(RenderRms(0.1f), 0.9f * AMPLITUDE / 1.41421356f, 0.01f) << "heard at the volume the fade-in kept";

    Toggle(false);
    EXPECT_FALSE(music->MusicState());
    const std::vector<float> out = FadeOutFrom(FadeIn().back());
    std::vector<float> seen = Volumes(static_cast<int>(out.size()) - 1);
    EXPECT_EQ(seen, out);
    EXPECT_TRUE(player->IsPlaying()) << "still fading on the last frame of the loop";
    RunFrames(1);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_LT(RenderRms(0.05f, 0), 1e-4f);
}

TEST_F(Music, TheSameStateTwiceStartsTheTrackOnce)
{
    Launch();
    music->SetMusicState(true);
    RunFrames(25);
    ASSERT_TRUE(PlayingMusic());
    // Renders half a second of audio to move the playhead, so that a restart would show as a jump
    // back.
    device->Render(RATE / 2);
    const float playhead = player->Time();
    EXPECT_GT(playhead, 0.4f);
    music->SetMusicState(true);
    Toggle(true);
    RunFrames(3);
    EXPECT_GE(player->Time(), playhead) << "not restarted";
    EXPECT_FLOAT_EQ(player->Volume(), FadeIn().back());
}

TEST_F(Music, WithoutAMusicClipNothingStartsAndALaterSwitchTriesAgain)
{
    // Must happen before Launch, so that the service runs without the clip from the start.
    soundSettings.AudioClips.pop_back();  // "Music" is the last clip listed
    Launch();
    Toggle(true);
    // The state goes back to off when the clip is not found. That is why the second Toggle below
    // counts as a change and looks for the clip again.
    EXPECT_FALSE(music->MusicState());
    RunFrames(30);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(log->Count("No music clip named \"Music\""), 1u);

    soundSettings.AudioClips.push_back("audio/Music.wav");
    Toggle(true);
    EXPECT_TRUE(music->MusicState());
    RunFrames(30);
    EXPECT_TRUE(PlayingMusic());
}

TEST_F(Music, OffAndOnWithinAFewFramesFadesToSilenceThenRestartsFromTheStart)
{
    Launch();
    Toggle(true);
    RunFrames(40);
    device->Render(RATE);  // one second into the track
    ASSERT_GT(player->Time(), 0.9f);
    Toggle(false);
    RunFrames(3);
    const float fading = player->Volume();
    EXPECT_LT(fading, 0.9f);
    Toggle(true);
    // The new start fades out from where the old fade got to, then starts over.
    const std::vector<float> out = FadeOutFrom(fading);
    // Gives two values more than the fade-out has: the frame on which it ends, then the first
    // fade-in value, 0.
    std::vector<float> seen = Volumes(static_cast<int>(out.size()) + 1);
    EXPECT_EQ(std::vector<float>(seen.begin(), seen.begin() + static_cast<std::ptrdiff_t>(out.size())), out);
    EXPECT_EQ(seen[out.size()], out.back()) << "the frame the fade-out ends on";
    EXPECT_EQ(seen.back(), 0.0f) << "the track starts again";
    EXPECT_TRUE(PlayingMusic());
    EXPECT_LT(player->Time(), 0.05f) << "from its beginning";
    // Nine more frames bring the volume from 0 to its last value; twelve are enough.
    RunFrames(12);
    EXPECT_FLOAT_EQ(player->Volume(), FadeIn().back());
}

TEST_F(Music, ADisabledServiceStartsTheTrackPausedAndResumesWhenEnabled)
{
    Launch();
    music->SetIsEnabled(false);
    EXPECT_FALSE(music->IsEnabled());
    Toggle(true);
    RunFrames(40);
    // The start goes ahead while the service is disabled, but the player is held paused. Enabling
    // the service is then enough to hear the track, with no new switch.
    EXPECT_TRUE(player->IsPaused());
    EXPECT_LT(RenderRms(0.05f, 0), 1e-4f);
    music->SetIsEnabled(true);
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_GT(RenderRms(0.1f), 0.2f);
    // Pausing keeps the place.
    music->SetIsEnabled(false);
    const float place = player->Time();
    device->Render(RATE / 4);
    EXPECT_FLOAT_EQ(player->Time(), place);
}

TEST_F(Music, TheStoredOptionSwitchesTheMusic)
{
    Launch();
    Toggle(false);
    EXPECT_FALSE(music->MusicState());
    RunFrames(20);
    EXPECT_FALSE(player->IsPlaying()) << "off stays off";
}

}  // namespace
