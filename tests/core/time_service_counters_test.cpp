#include "persistence_fixture.h"

#include "core/services/player_data_service.h"
#include "core/services/preferences_service.h"
#include "core/services/time_service.h"

#include "engine/time.h"

#include <any>

namespace {

using Core::Notifications::NotificationParams;
using Core::Notifications::NotificationType;
using Core::Services::PlayerDataService;
using Core::Services::PreferencesService;
using Core::Services::TimeService;

constexpr int FPS = 30;

class TimeCounters : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        Add<PreferencesService>();
        player = Add<PlayerDataService>();
        timeService = Add<TimeService>();
        Wire();
        RunAll();
    }
    void Seconds(double seconds) { RunFrames(static_cast<int>(std::lround(seconds * FPS)), 1.0 / FPS); }
    void Dialog(bool displayed)
    {
        hub.Dispatch(NotificationType::DisplayingDialogStateChanged, NotificationParams::Get(displayed));
    }

    PlayerDataService* player = nullptr;
    TimeService* timeService = nullptr;
};

TEST_F(TimeCounters, BothCountWholeSecondsOfGameTime)
{
    EXPECT_EQ(timeService->GetStatus(), Core::Services::ServiceStatus::Running);
    Seconds(0.5);
    EXPECT_EQ(player->SessionTime(), 0);
    Seconds(0.6);
    EXPECT_EQ(player->SessionTime(), 1);
    EXPECT_EQ(player->PlayTime(), 1);
    Seconds(3);
    EXPECT_EQ(player->SessionTime(), 4);
    EXPECT_EQ(player->PlayTime(), 4);
}

TEST_F(TimeCounters, GameplayTimeStandsStillWhileADialogIsDisplayed)
{
    Seconds(2.5);
    EXPECT_EQ(player->PlayTime(), 2);
    Dialog(true);
    EXPECT_FALSE(timeService->IsCountingPlayTime());
    Seconds(3);
    EXPECT_EQ(player->PlayTime(), 2);
    EXPECT_EQ(player->SessionTime(), 5) << "session time goes on";
    Dialog(false);
    EXPECT_TRUE(timeService->IsCountingPlayTime());
    // The half second before the dialog is lost; the first second counts from the restart.
    Seconds(0.9);
    EXPECT_EQ(player->PlayTime(), 2);
    Seconds(0.2);
    EXPECT_EQ(player->PlayTime(), 3);
}

TEST_F(TimeCounters, RepeatedDialogStatesChangeNothing)
{
    Dialog(false);  // already counting: no second routine
    Seconds(1.1);
    EXPECT_EQ(player->PlayTime(), 1);
    Dialog(true);
    Dialog(true);
    Seconds(2);
    EXPECT_EQ(player->PlayTime(), 1);
}

TEST_F(TimeCounters, NeitherCountsWhileTheTimeScaleIsZero)
{
    Engine::Time::SetTimeScale(0);
    Seconds(5);
    EXPECT_EQ(player->SessionTime(), 0);
    EXPECT_EQ(player->PlayTime(), 0);
    Engine::Time::SetTimeScale(1);
    Seconds(1.1);
    EXPECT_EQ(player->SessionTime(), 1);
}

// Ten minutes count as ten minutes at any frame rate: each second is counted from the last
// second's deadline, so the overshoot of the frame that crossed it is not lost (it was, 1.8 %
// at 30 frames a second).
class TimeCountersAtRate : public TimeCounters, public ::testing::WithParamInterface<int> { };

TEST_P(TimeCountersAtRate, TenMinutesCountSixHundredSeconds)
{
    const int fps = GetParam();
    // One frame more than ten minutes, so the last second's deadline is surely behind.
    RunFrames(600 * fps + 1, 1.0 / fps);
    EXPECT_EQ(player->SessionTime(), 600);
    EXPECT_EQ(player->PlayTime(), 600);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, TimeCountersAtRate, ::testing::Values(24, 30, 60),
    [](const auto& info) { return std::to_string(info.param) + "fps"; });

TEST_F(TimeCounters, CountsStayExactAcrossADialogAndAHeldClock)
{
    Seconds(300.5);
    Dialog(true);
    Seconds(10);
    Dialog(false);
    Engine::Time::SetTimeScale(0);
    Seconds(20);
    Engine::Time::SetTimeScale(1);
    Seconds(299.5);
    RunFrames(1);
    EXPECT_EQ(player->SessionTime(), 610) << "every second of game time";
    // Play time stops with the dialog (the part second before it is dropped) and counts its
    // seconds from the moment it starts again.
    EXPECT_EQ(player->PlayTime(), 599);
}

TEST_F(TimeCounters, APayloadThatIsNotABoolFailsInTheHandler)
{
    EXPECT_THROW(
        hub.Dispatch(NotificationType::DisplayingDialogStateChanged, NotificationParams::Get(1)), std::bad_any_cast);
    EXPECT_THROW(hub.Dispatch(NotificationType::DisplayingDialogStateChanged), std::bad_any_cast);
    EXPECT_TRUE(timeService->IsCountingPlayTime());
}

}  // namespace
