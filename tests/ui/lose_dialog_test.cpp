// The lose dialog: the revive on the first death of a level, with its countdown measured on real
// time while the game is paused, the restart offer once the countdown ends or after a revive,
// the rewarded video that revives only when completed (late ones included, while the dialog is
// open), the restart that reports the failure before reloading, and a shroud that does nothing.

#include "screen_fixture.h"

#include "ui/lose_dialog.h"

namespace {

using Core::Notifications::NotificationType;
using ScreenTests::ScreenFixture;
using UI::LoseDialog;
using UI::ViewName;

class LoseDialogTest : public ScreenFixture {
protected:
    LoseDialog* OpenLose(bool revived) { return Open<LoseDialog>(ViewName::LoseDialog, revived); }
    static bool Shown(const Engine::WeakRef<Engine::GameObject>& node) { return node && node->ActiveSelf(); }
};

TEST_F(LoseDialogTest, TheFirstDeathOffersTheReviveWithAFullRing)
{
    LoseDialog* view = OpenLose(false);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(Shown(view->_revivePanel));
    EXPECT_FALSE(Shown(view->_restartPanel));
    EXPECT_TRUE(view->TimerRunning());
    EXPECT_EQ(view->_timerText->Text(), "5");
    EXPECT_NEAR(view->_circleTimer->fillAmount, 1.0f, 0.02f);
    EXPECT_TRUE(Shown(view->_staticCorner));
}

TEST_F(LoseDialogTest, ASecondDeathOffersOnlyTheRestartWithNoCountdown)
{
    LoseDialog* view = OpenLose(true);
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(Shown(view->_revivePanel));
    EXPECT_TRUE(Shown(view->_restartPanel));
    EXPECT_FALSE(view->TimerRunning());
    AdvanceSeconds(6);
    view->OnReviveButtonClick();
    EXPECT_TRUE(ads.placements.empty()) << "the revive button is not on the restart panel";
}

struct CountdownCase {
    double seconds;  // real time since the dialog opened
    const char* text;
    float fill;
};

class LoseCountdown : public LoseDialogTest, public ::testing::WithParamInterface<CountdownCase> { };

TEST_P(LoseCountdown, RunsOnRealTimeWhileTheGameIsPaused)
{
    const CountdownCase c = GetParam();
    LoseDialog* view = OpenLose(false);
    ASSERT_NE(view, nullptr);
    // The offer does not hold game time (the monitor's pings and the ads' retries go on), but the
    // countdown keeps real time even when something else does.
    ASSERT_FALSE(view->DispatchPause());
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
    Engine::Time::SetTimeScale(0);
    const float gameTime = Engine::Time::GetTime();
    // Whole frames of 1/30 s, and one more for the routine to see the last one.
    RunFrames(static_cast<int>(std::lround(c.seconds * 30)) + 1);
    EXPECT_EQ(Engine::Time::GetTime(), gameTime);
    EXPECT_EQ(view->_timerText->Text(), c.text);
    EXPECT_NEAR(view->_circleTimer->fillAmount, c.fill, 0.03f);
    if (c.fill > 0) {
        EXPECT_NEAR(view->_dynamicCorner->GetTransform().LocalRotation(), -360 * (1 - c.fill), 12);
    }
}

INSTANTIATE_TEST_SUITE_P(Countdown, LoseCountdown,
    ::testing::Values(CountdownCase{0.5, "5", 0.9f}, CountdownCase{1.5, "4", 0.7f}, CountdownCase{2.5, "3", 0.5f},
        CountdownCase{4.5, "1", 0.1f}, CountdownCase{5.2, "0", 0.0f}),
    [](const auto& info) { return "At" + std::to_string(static_cast<int>(info.param.seconds * 10)) + "tenths"; });

TEST_F(LoseDialogTest, TheCountdownEndSwitchesToTheRestartPanel)
{
    LoseDialog* view = OpenLose(false);
    ASSERT_NE(view, nullptr);
    AdvanceSeconds(5.2);
    EXPECT_FALSE(view->TimerRunning());
    EXPECT_FALSE(Shown(view->_revivePanel));
    EXPECT_TRUE(Shown(view->_restartPanel));
    EXPECT_FALSE(Shown(view->_staticCorner));
    EXPECT_FALSE(view->_dynamicCorner->GetGameObject().ActiveSelf());
}

TEST_F(LoseDialogTest, ACompletedRewardedVideoRevivesOnce)
{
    LoseDialog* view = OpenLose(false);
    ASSERT_NE(view, nullptr);
    AdvanceSeconds(0.5);
    Tap(*view->reviveButton);
    Tap(*view->reviveButton);
    ASSERT_EQ(ads.placements, std::vector<std::string>{"revive"}) << "a second tap while the video plays asks nothing";
    EXPECT_FALSE(view->CloseStarted()) << "the dialog stays open while the video plays";
    AdvanceSeconds(1);
    ads.FinishVideo(true);
    EXPECT_TRUE(view->CloseStarted());
    view->OnRewardReceived();
    AdvanceSeconds(1);
    EXPECT_EQ(Types(), std::vector<NotificationType>{NotificationType::OnRevive});
    EXPECT_EQ(dialogs->GetOpenedDialogByName(ViewName::LoseDialog), nullptr);
}

TEST_F(LoseDialogTest, AVideoClosedEarlyOrNotReadyRevivesNothing)
{
    LoseDialog* view = OpenLose(false);
    ASSERT_NE(view, nullptr);
    AdvanceSeconds(0.5);
    view->OnReviveButtonClick();
    ads.FinishVideo(false);
    EXPECT_FALSE(view->CloseStarted());
    EXPECT_EQ(Count(NotificationType::OnRevive), 0u);

    ads.rewardedReady = false;
    view->OnReviveButtonClick();
    EXPECT_TRUE(Shown(view->videoNotReady)) << "the player is told no video could be shown";
    EXPECT_EQ(Count(NotificationType::OnRevive), 0u);

    // The player may try again once a video is there.
    ads.rewardedReady = true;
    view->OnReviveButtonClick();
    EXPECT_FALSE(Shown(view->videoNotReady));
    ads.FinishVideo(true);
    EXPECT_EQ(Count(NotificationType::OnRevive), 1u);
}

TEST_F(LoseDialogTest, ARewardAfterTheCountdownStillRevives)
{
    LoseDialog* view = OpenLose(false);
    ASSERT_NE(view, nullptr);
    AdvanceSeconds(4);
    view->OnReviveButtonClick();
    AdvanceSeconds(3);
    ASSERT_TRUE(Shown(view->_restartPanel)) << "the countdown ended during the video";
    ads.FinishVideo(true);
    EXPECT_EQ(Count(NotificationType::OnRevive), 1u);
    EXPECT_EQ(Count(NotificationType::LevelFailed), 0u);
}

TEST_F(LoseDialogTest, ARewardAfterTheDialogHasGoneDoesNothing)
{
    LoseDialog* view = OpenLose(false);
    ASSERT_NE(view, nullptr);
    view->OnReviveButtonClick();
    // The video's reward is kept by the ads service; the dialog closes and is destroyed.
    view->OnNoButtonClick();
    AdvanceSeconds(1);
    ASSERT_EQ(dialogs->GetOpenedDialogByName(ViewName::LoseDialog), nullptr);
    sent.clear();
    ads.FinishVideo(true);
    RunFrames(1);
    EXPECT_TRUE(sent.empty());
}

TEST_F(LoseDialogTest, NoReportsTheFailureThenRestartsTheLevelOnce)
{
    LoseDialog* view = OpenLose(true);
    ASSERT_NE(view, nullptr);
    AdvanceSeconds(0.5);
    Tap(*view->restartButton);
    Tap(*view->restartButton);
    view->OnNoButtonClick();
    ASSERT_EQ(Types(), (std::vector<NotificationType>{NotificationType::LevelFailed, NotificationType::LoadLevel}));
    const auto& load = sent[1].params;
    EXPECT_TRUE(!load || !load->Data.has_value()) << "the level restarts: no index";
    AdvanceSeconds(1);
    EXPECT_EQ(dialogs->GetOpenedDialogByName(ViewName::LoseDialog), nullptr);
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
}

TEST_F(LoseDialogTest, NoThanksOnTheRevivePanelRestartsToo)
{
    LoseDialog* view = OpenLose(false);
    ASSERT_NE(view, nullptr);
    AdvanceSeconds(0.5);
    Tap(*view->noThanksButton);
    EXPECT_EQ(Types(), (std::vector<NotificationType>{NotificationType::LevelFailed, NotificationType::LoadLevel}));
}

TEST_F(LoseDialogTest, TappingTheShroudDoesNothing)
{
    LoseDialog* view = OpenLose(false);
    ASSERT_NE(view, nullptr);
    AdvanceSeconds(0.5);
    // A tap near the top edge, outside the card: on the shroud.
    touch->InjectFingerDown(0, {270, 950});
    RunFrames(1);
    touch->InjectFingerUp(0, {270, 950});
    RunFrames(1);
    EXPECT_FALSE(view->CloseStarted());
    EXPECT_TRUE(sent.empty());
}

}  // namespace
