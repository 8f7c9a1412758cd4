// The rate-us dialog: opening stamps the offer (not offered again within a day), the rate button
// stays inactive until a star is chosen, the top star opens the store page one frame after the
// rating, lower ratings only close, dismissing reports 0 without marking the game rated, and the
// closing is announced however it happened.

#include "screen_fixture.h"

#include "ui/rate_us_dialog.h"

#include "engine/image.h"

#include "utility/time_utils.h"

namespace {

using Core::Notifications::NotificationType;
using ScreenTests::ScreenFixture;
using UI::RateUsDialog;
using UI::ViewName;

// The dialog is opened directly, whatever the player data says about offering it; the offer rule
// is checked separately through CanShowRateUs.
class RateUsDialogTest : public ScreenFixture {
protected:
    RateUsDialog* OpenRateUs()
    {
        RateUsDialog* view = Open<RateUsDialog>(ViewName::RateUsDialog);
        AdvanceSeconds(0.5);
        return view;
    }
    // Counts the star pictures that are active, which is one more than the index of the chosen
    // star, or 0 while none is chosen.
    static std::size_t Lit(const RateUsDialog& view)
    {
        std::size_t n = 0;
        for (const auto& star : view.stars) n += star->ActiveSelf() ? 1 : 0;
        return n;
    }
    const std::string StoreAddress() const { return "market://details?id=" + Engine::DeviceInfo::PackageIdentifier(); }
};

TEST_F(RateUsDialogTest, OpeningStampsTheOfferAndShowsNoStar)
{
    // Completing levels 0, 1 and 2 with one star each brings the player data to the point where
    // the offer is allowed. The assertion after the loop guards this, since otherwise the later
    // "not offered" check would prove nothing.
    for (int level = 0; level < 3; ++level) {
        playerData->SetLastLevel(level);
        playerData->CompleteCurrentLevel(1);
    }
    ASSERT_TRUE(playerData->CanShowRateUs());
    RateUsDialog* view = OpenRateUs();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(playerData->IsNeedToShowRateUsDialog());
    // Two units of tolerance cover the time that passes between the stamp and this reading of the
    // clock.
    EXPECT_NEAR(playerData->ShowRateUsTimeStamp(), Utility::TimeUtils::GetTimestamp("s"), 2);
    EXPECT_FALSE(playerData->CanShowRateUs()) << "not offered again within a day";
    // Stars are indexed from 0, so -1 is the value for no choice.
    EXPECT_EQ(view->CurrentRate(), -1);
    EXPECT_EQ(Lit(*view), 0u);
    EXPECT_FALSE(view->buttonRate->ActiveSelf());
    EXPECT_TRUE(view->buttonRateDisabled->ActiveSelf());
    // The inactive look has nothing to press.
    Tap(*view->buttonRateDisabled->GetComponent<Engine::Image>());
    // Calling the handler directly shows that it refuses by itself without a star, and does not
    // rely on the button being hidden.
    view->OnRateUsClick();
    EXPECT_TRUE(analytics.ratings.empty());
    EXPECT_FALSE(view->CloseStarted());
}

struct RateCase {
    int star;  // index tapped
    bool store;
};

class RateUsRatings : public RateUsDialogTest, public ::testing::WithParamInterface<RateCase> { };

TEST_P(RateUsRatings, ReportTheStarsAndOnlyTheTopOneOpensTheStore)
{
    const RateCase c = GetParam();
    RateUsDialog* view = OpenRateUs();
    ASSERT_NE(view, nullptr);
    // Lighting all five first means that a lower choice must also put stars out: tapping index 2
    // next has to leave 3 lit. For index 4 the second tap repeats the choice and 5 stay lit.
    Tap(*view->starButtons[4]);
    EXPECT_EQ(Lit(*view), 5u);
    Tap(*view->starButtons[static_cast<std::size_t>(c.star)]);
    EXPECT_EQ(Lit(*view), static_cast<std::size_t>(c.star + 1));
    EXPECT_TRUE(view->buttonRate->ActiveSelf());
    EXPECT_FALSE(view->buttonRateDisabled->ActiveSelf());

    view->OnRateUsClick();
    EXPECT_TRUE(Engine::UrlOpener::Opened().empty()) << "the store opens a frame later";
    ASSERT_EQ(analytics.ratings.size(), 1u);
    // The report counts stars from 1, so index 4 is reported as 5.
    EXPECT_EQ(analytics.ratings[0].result, c.star + 1);
    EXPECT_EQ(analytics.ratings[0].reason, "new_player");
    EXPECT_EQ(analytics.ratings[0].type, ScreenTests::AnalyticType::All);
    EXPECT_TRUE(playerData->IsGameRated());
    RunFrames(1);
    if (c.store)
        EXPECT_EQ(Engine::UrlOpener::Opened(), std::vector<std::string>{StoreAddress()});
    else
        EXPECT_TRUE(Engine::UrlOpener::Opened().empty());
    AdvanceSeconds(0.5);
    // By now the dialog has had time to close, which must announce itself once and must not send a
    // second rating.
    EXPECT_EQ(Count(NotificationType::RateUsDialogClosed), 1u);
    EXPECT_EQ(analytics.ratings.size(), 1u);
}

// Index 3 is the highest rating that must not open the store, right below index 4, which must. The
// test names count from 1, so index 0 becomes Stars1.
INSTANTIATE_TEST_SUITE_P(Ratings, RateUsRatings,
    ::testing::Values(RateCase{0, false}, RateCase{2, false}, RateCase{3, false}, RateCase{4, true}),
    [](const auto& info) { return "Stars" + std::to_string(info.param.star + 1); });

TEST_F(RateUsDialogTest, DismissingReportsZeroAndLeavesTheGameUnrated)
{
    for (bool byShroud : {false, true}) {
        SCOPED_TRACE(byShroud ? "shroud" : "not now");
        analytics.ratings.clear();
        RateUsDialog* view = OpenRateUs();
        ASSERT_NE(view, nullptr);
        // Five stars are chosen before leaving, so the 0 reported below shows that dismissing
        // discards the choice.
        Tap(*view->starButtons[4]);
        if (byShroud)
            view->OnShroudClicked();
        else
            Tap(*view->exitButton);
        // An exit that arrives when the dialog is already closing must not add another report.
        view->OnExitClick();
        AdvanceSeconds(0.5);
        ASSERT_EQ(analytics.ratings.size(), 1u);
        EXPECT_EQ(analytics.ratings[0].result, 0);
        EXPECT_FALSE(playerData->IsGameRated());
        EXPECT_TRUE(Engine::UrlOpener::Opened().empty());
        EXPECT_EQ(Count(NotificationType::RateUsDialogClosed), 1u);
        EXPECT_EQ(dialogs->GetOpenedDialogByName(ViewName::RateUsDialog), nullptr);
        // Both rounds share one fixture, so the sent notifications are dropped here for the next
        // round to count a single closing again.
        sent.clear();
    }
}

}  // namespace
