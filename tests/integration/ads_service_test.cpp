/*
 * Runs the ads service against a fake mediation SDK on a controlled clock and checks its load
 * order, retries, pacing, callbacks and muting. A test sets the fake's readiness flags, brings the
 * service up and then raises the SDK's events by hand, since loading, closing and failing are all
 * played by the test. Results are read from the fake's counters, from the log and from one ordered
 * list of callback texts. That list is emptied once the service is running, so its expectations
 * begin with the test's own actions.
 */
#include "integration/ads/ads_service.h"

#include "engine/game_object.h"
#include "fake_mediation_sdk.h"
#include "integration/utils/internet_status_service.h"
#include "integration_fixture.h"

namespace {

namespace R = Orbel::Client::Integration::Runtime;
using R::Ads::AdsService;

// The fixture owns the fake SDK, while monitor and ads are plain pointers to components on an
// object in the current world. Build replaces all three, so a pointer kept from before a Build
// must not be used after it.
class AdsServiceTest : public IntegrationTest {
protected:
    void SetUp() override
    {
        IntegrationTest::SetUp();
        // The settings are filled before Build because Build hands them to RunService.
        settings.InterstitialAdUnitId = "unit-interstitial";
        settings.RewardedAdUnitId = "unit-rewarded";
        settings.BannerAdUnitId = "unit-banner";
        settings.mediationSdkKey = "sdk-key-9999";
        Build();
    }
    // A fresh world, clock and service (rows of a table start from the application's start).
    void Build()
    {
        // The old service belongs to the world about to be replaced, so the pointer to it is
        // dropped first.
        ads = nullptr;
        OpenWorld();
        // The fake is replaced after the world, because the previous service was given a reference
        // to the previous fake.
        sdk = std::make_unique<FakeMediationSdk>();
        Engine::GameObject* host = Engine::GameObject::Create("IntegrationSubsystem");
        monitor = host->AddComponent<R::Utils::InternetStatusService>();
        ads = host->AddComponent<AdsService>();
        ads->SetSdk(*sdk);
        // The recorder is added to the delegate already there, so handlers set earlier keep
        // running. The mute and not-ready callbacks further down are simply assigned.
        ads->SetOnVideoAdsWatch(ads->OnVideoAdsWatch() +
            [this](const std::string& t, const std::string& p, const std::string& r, int priority) {
                calls.push_back("watch " + t + " " + p + " " + r + " " + std::to_string(priority));
            });
        ads->SetOnVideoAdsStarted(
            ads->OnVideoAdsStarted() + [this](const std::string& t, const std::string& p, const std::string& r) {
                calls.push_back("started " + t + " " + p + " " + r);
            });
        ads->SetOnVideoAdsAvailable(
            ads->OnVideoAdsAvailable() + [this](const std::string& t, const std::string& p, const std::string& r) {
                calls.push_back("available " + t + " " + p + " " + r);
            });
        ads->SetOnVideoAdsDisplayFailed(
            ads->OnVideoAdsDisplayFailed() + [this](const std::string& t, const std::string& p, int code) {
                calls.push_back("display failed " + t + " " + p + " " + std::to_string(code));
            });
        ads->SetOnMuteGame([this](bool mute) { calls.push_back(mute ? "mute" : "unmute"); });
        ads->SetOnAdNotReady([this] { calls.push_back("not ready"); });
        ads->RunService(settings);
        // Clearing comes last, so anything raised during start-up stays out of the expectations.
        calls.clear();
    }
    // The SDK comes up: tracking answer, 1 s of game time, the SDK's initialised event.
    void StartSdk()
    {
        // The wait is counted from the current time, so the helper also works when the clock is
        // not at zero. The extra 0.05 s is one step beyond the full second.
        ads->RunServiceManual();
        RunUntil(Engine::Time::TimeAsDouble() + 1.05, 0.05);
        // A failed assertion in a helper returns from the helper only; the calling test carries
        // on.
        ASSERT_EQ(sdk->initializeCalls.size(), 1u);
        sdk->events.sdkInitialized.Invoke();
        RunFrames(1);
    }
    void GoOnline()
    {
        // The monitor needs frames to make its check, so the connection is not known straight
        // after Build.
        RunFrames(2, 0.05);
        ASSERT_TRUE(monitor->IsConnectedToInternet());
    }

    R::Settings::IntegrationSettings settings;
    std::unique_ptr<FakeMediationSdk> sdk;
    R::Utils::InternetStatusService* monitor = nullptr;
    AdsService* ads = nullptr;
    // One list for every callback, so that tests check the order between different callbacks as
    // well as their texts.
    std::vector<std::string> calls;
};

TEST_F(AdsServiceTest, StartUpWaitsOneSecondAfterTheTrackingAnswerThenInitialisesWithConsent)
{
    Engine::LogCapture log;
    ads->RunServiceManual();
    // These times are absolute and rely on the clock starting at zero in a new world. 0.95 and
    // 1.05 bracket the one-second wait.
    RunUntil(0.95, 0.05);
    EXPECT_TRUE(sdk->initializeCalls.empty());
    RunUntil(1.05, 0.05);
    ASSERT_EQ(sdk->initializeCalls.size(), 1u);
    EXPECT_EQ(sdk->sdkKey, "sdk-key-9999");
    EXPECT_TRUE(sdk->hasConsent);
    sdk->events.sdkInitialized.Invoke();
    EXPECT_TRUE(log.Contains("[ADS] -> OnSdkInitializedEvent"));
}

TEST_F(AdsServiceTest, SetUpIsSerialRewardedWaitsForAnInterstitial)
{
    StartSdk();
    EXPECT_EQ(ads->SetUpStage(), 1);
    EXPECT_EQ(sdk->interstitialLoads.size(), 1u);
    // The size of an event is its number of handlers. Each format is subscribed when its own stage
    // begins, which is why the rewarded event still has none.
    EXPECT_EQ(sdk->events.interstitialHidden.size(), 1u);
    EXPECT_EQ(sdk->events.rewardedHidden.size(), 0u);
    // Five seconds pass without a ready interstitial and no rewarded load is made, so waiting
    // alone does not move the set-up on.
    RunFrames(50, 0.1);
    EXPECT_TRUE(sdk->rewardedLoads.empty());
    sdk->interstitialReady = true;
    RunFrames(1);
    EXPECT_EQ(ads->SetUpStage(), 2);
    EXPECT_EQ(sdk->events.rewardedHidden.size(), 1u);
    EXPECT_EQ(sdk->rewardedLoads.size(), 1u);
    EXPECT_TRUE(sdk->bannerCreates.empty());
    sdk->rewardedReady = true;
    RunFrames(1);
    EXPECT_EQ(ads->SetUpStage(), 3);
    ASSERT_EQ(sdk->bannerCreates.size(), 1u);
    EXPECT_EQ(sdk->bannerPosition, Sdk::Ads::BannerPosition::BottomCenter);
    EXPECT_EQ(sdk->lastUnit, "unit-banner");
    // The last stage comes a frame after the banner is created and needs no readiness flag.
    RunFrames(1);
    EXPECT_EQ(ads->SetUpStage(), 4);
}

// Failed loads are retried once, 3.0 s of game time later, without limit.
TEST_F(AdsServiceTest, FailedLoadsAreRetriedEveryThreeSecondsOfGameTime)
{
    // With both formats ready the set-up can run through to the banner, whose retry is tested here
    // as well.
    sdk->interstitialReady = sdk->rewardedReady = true;
    StartSdk();
    RunFrames(1);
    Engine::LogCapture log;
    struct Retry {
        const char* label;
        std::function<void()> fail;
        // A reference to the fake's own list, so its size follows new loads. The entries are the
        // game times at which the loads were made.
        std::vector<float>& loads;
        const char* line;
    };
    std::vector<Retry> retries = {
        {"interstitial", [&] { sdk->events.interstitialLoadFailed.Invoke("unit-interstitial", 204); },
            sdk->interstitialLoads, "[ADS] -> Interstitial Ad Load Failed: 204"},
        {"rewarded", [&] { sdk->events.rewardedLoadFailed.Invoke("unit-rewarded", -1009); }, sdk->rewardedLoads,
            "[ADS] -> Rewarded Ad Load Failed: -1009"},
        {"banner", [&] { sdk->events.bannerLoadFailed.Invoke("unit-banner", 204); }, sdk->bannerCreates,
            "[ADS] -> Banner Ad Load Failed: 204"},
    };
    for (Retry& r : retries) {
        SCOPED_TRACE(r.label);
        for (int attempt = 0; attempt < 3; ++attempt) {
            std::size_t before = r.loads.size();
            float failedAt = Engine::Time::GetTime();
            r.fail();
            // 2.95 and 3.05 bracket the three-second retry, each one 0.05 s step away from it.
            RunUntil(failedAt + 2.95, 0.05);
            EXPECT_EQ(r.loads.size(), before);
            // Game time standing still holds the retry back.
            Engine::Time::SetTimeScale(0);
            // Twenty frames of 0.1 s would take a timer on unscaled time from 2.95 to 4.95 s, well
            // past the retry. The unchanged count shows that the delay follows scaled time.
            RunFrames(20, 0.1);
            EXPECT_EQ(r.loads.size(), before);
            Engine::Time::SetTimeScale(1);
            RunUntil(failedAt + 3.05, 0.05);
            ASSERT_EQ(r.loads.size(), before + 1);
            // The tolerance is one 0.05 s step plus a little for rounding.
            EXPECT_NEAR(r.loads.back() - failedAt, 3.0f, 0.051f);
        }
        // Each format has its own log line, so one capture serves all three: three failures give
        // three lines for each.
        EXPECT_EQ(log.Count(r.line), 3u);
    }
}

// Interstitial pacing, on the fake clock. Each row starts at the application's start with the
// default delays (60 s gap, 60 s before the first interstitial).
struct PacingStep {
    double at;
    char action;  // 'I' request an interstitial, 'G' the same ignoring the gap, 'H' it closes,
                  // 'R' request a rewarded video, 'h' it closes
    bool expected = true;
};
struct PacingCase {
    const char* label;
    std::vector<PacingStep> steps;
};

TEST_F(AdsServiceTest, InterstitialPacing)
{
    // A gap counts from the close, not from the show: closed at 100, refused at 159, accepted at
    // 160. In the rewarded row the close at 160 would hold interstitials back until 220, but the
    // rewarded close at 200 puts 10 s in its place, so 205 is refused and 210 accepted. Ignoring
    // the gap lifts only the gap; the first 60 s still refuse at 30.
    const std::vector<PacingCase> cases = {
        {"first-interstitial delay", {{30, 'I', false}, {59.9, 'I', false}, {60, 'I', true}}},
        {"gap after a close at 100", {{60, 'I'}, {100, 'H'}, {159, 'I', false}, {160, 'I', true}}},
        {"rewarded gap of 10 s replaces the delay",
            {{60, 'I'}, {160, 'H'}, {190, 'R'}, {200, 'h'}, {205, 'I', false}, {210, 'I', true}}},
        {"ignoring the gap", {{60, 'I'}, {61, 'H'}, {70, 'I', false}, {70, 'G', true}}},
        {"ignoring the gap keeps the first delay", {{30, 'G', false}}},
        {"a request while showing is accepted without effect", {{60, 'I'}, {61, 'I', true}, {61, 'R', true}}},
    };
    for (const PacingCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Each row needs its own clock at zero and a service that has not shown anything yet.
        Build();
        sdk->interstitialReady = sdk->rewardedReady = true;
        StartSdk();
        GoOnline();
        for (const PacingStep& s : c.steps) {
            SCOPED_TRACE(s.at);
            RunUntil(s.at, 1.0);
            switch (s.action) {
            case 'I':
                EXPECT_EQ(ads->ShowVideo(false, "level_end", nullptr, false), s.expected);
                break;
            case 'G':
                EXPECT_EQ(ads->ShowVideo(false, "level_end", nullptr, true), s.expected);
                break;
            case 'R':
                EXPECT_EQ(ads->ShowVideo(true, "revive", nullptr, false), s.expected);
                break;
            case 'H':
                // The fake does not close an ad by itself. The moment of this event is what the
                // next gap is measured from.
                sdk->events.interstitialHidden.Invoke("unit-interstitial");
                break;
            case 'h':
                sdk->events.rewardedHidden.Invoke("unit-rewarded");
                break;
            }
        }
    }
}

TEST_F(AdsServiceTest, APacingRefusalLogsTheSixPiecesAndRaisesNothing)
{
    sdk->interstitialReady = true;
    StartSdk();
    // 30 s is inside the 60 s before the first interstitial, so that condition alone refuses.
    RunUntil(30, 1.0);
    int asked = 0;
    ads->SetAdShowFunc([&] {
        ++asked;
        return true;
    });
    Engine::LogCapture log;
    EXPECT_FALSE(ads->ShowVideo(false, "level_end", nullptr, false));
    // Nothing has been shown yet, so the gap conditions all read True and only the last piece is
    // False.
    EXPECT_TRUE(log.Contains("[ADS] -> Fail: INTERSTITIAL CAN'T BE SHOWN: \nTimeOut: True \nIgnore timeout: False \n"
                             "Timeout <= 0 : True \nAd Show: True \nFirst Interstitial: False"));
    EXPECT_EQ(asked, 1);  // only for the message: the first delay already refused
    EXPECT_TRUE(calls.empty());

    // Refused by the predicate: asked once for the test and once again for the message.
    RunUntil(61, 1.0);
    asked = 0;
    ads->SetAdShowFunc([&] {
        ++asked;
        return false;
    });
    log.Clear();
    EXPECT_FALSE(ads->ShowVideo(false, "level_end", nullptr, false));
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(log.Contains("Ad Show: False \nFirst Interstitial: True"));
    // A pacing refusal stays silent towards the game. An ad that is not ready raises "not ready"
    // and an availability result instead.
    EXPECT_TRUE(calls.empty());
}

TEST_F(AdsServiceTest, TheInterstitialIsPlayingBeforeTheShowCallTheRewardedAfterIt)
{
    sdk->interstitialReady = sdk->rewardedReady = true;
    StartSdk();
    GoOnline();
    RunUntil(60, 1.0);
    std::vector<bool> playingAtShow;
    // The hook runs inside the SDK's show call, so it records the playing flag at that very moment
    // and not after ShowVideo has returned.
    sdk->onShow = [&] { playingAtShow.push_back(ads->IsPlayingAd()); };
    ASSERT_TRUE(ads->ShowVideo(false, "level_end", nullptr, false));
    // The interstitial has to be closed first: a request made while an ad is showing returns true
    // but shows nothing, and the hook would not run a second time.
    sdk->events.interstitialHidden.Invoke("unit-interstitial");
    ASSERT_TRUE(ads->ShowVideo(true, "revive", nullptr, false));
    EXPECT_EQ(playingAtShow, (std::vector<bool>{true, false}));
    EXPECT_TRUE(ads->IsPlayingAd());
}

TEST_F(AdsServiceTest, ARefusedInterstitialStillReplacesTheCallbackAndPlacement)
{
    // No readiness flag is set, so the rewarded request is refused, yet its callback and placement
    // are stored all the same.
    StartSdk();
    int rewards = 0;
    EXPECT_FALSE(ads->ShowVideo(
        true, "revive", [&] { ++rewards; }, false));
    EXPECT_TRUE(ads->HasRewardCallback());
    EXPECT_EQ(ads->GetPlacement(), "revive");
    // This request comes inside the first delay and is refused as well. Its null callback still
    // overwrites the stored one, so a refused call does change the service's state.
    EXPECT_FALSE(ads->ShowVideo(false, "level_end", nullptr, false));
    EXPECT_FALSE(ads->HasRewardCallback());
    EXPECT_EQ(ads->GetPlacement(), "level_end");
}

TEST_F(AdsServiceTest, RewardedIsRefusedAtOnceWhileOfflineOrNotReady)
{
    // Both formats report ready, so only the lost connection can refuse. The log uses the same
    // "not ready" line for either cause.
    sdk->interstitialReady = sdk->rewardedReady = true;
    StartSdk();
    network->SetReachability(Engine::NetworkReachability::NotReachable);
    RunUntil(Engine::Time::TimeAsDouble() + 3.2, 0.05);  // the next check
    ASSERT_FALSE(monitor->IsConnectedToInternet());
    Engine::LogCapture log;
    int rewards = 0;
    EXPECT_FALSE(ads->ShowVideo(
        true, "revive", [&] { ++rewards; }, false));
    EXPECT_TRUE(log.Contains("[ADS] -> Try show video ad: placement:revive | rewarded: True"));
    EXPECT_TRUE(log.Contains("[ADS] -> Fail: REWARDED IS NOT READY"));
    EXPECT_EQ(calls, (std::vector<std::string>{"not ready", "available rewarded revive not_available"}));
    EXPECT_EQ(sdk->rewardedShows, 0);
    EXPECT_EQ(rewards, 0);
}

struct RewardedCase {
    const char* label;
    // Each name is matched against the texts in the loop below; a name that matches none of them
    // raises no event.
    std::vector<std::string> events;  // SDK events in order
    int rewards;
    std::vector<std::string> expected;
};

TEST_F(AdsServiceTest, RewardedVideoEndToEnd)
{
    // A click reports its outcome at once with priority 3 and unmutes. The close that follows
    // reports "watched" with priority 1 and unmutes again, so that row has two of each. Without a
    // reward event before the close the outcome is "canceled".
    const std::vector<RewardedCase> cases = {
        {"watched to the end", {"displayed", "reward", "hidden"}, 1,
            {"available rewarded revive success", "started rewarded revive start", "mute",
                "watch rewarded revive watched 1", "unmute"}},
        {"closed before the reward", {"displayed", "hidden"}, 0,
            {"available rewarded revive success", "started rewarded revive start", "mute",
                "watch rewarded revive canceled 1", "unmute"}},
        {"clicked, then watched", {"displayed", "clicked", "reward", "hidden"}, 1,
            {"available rewarded revive success", "started rewarded revive start", "mute",
                "watch rewarded revive clicked 3", "unmute", "watch rewarded revive watched 1", "unmute"}},
        {"display failure releases through its own callback and stays muted", {"display failed"}, 0,
            {"available rewarded revive success", "started rewarded revive start", "mute",
                "display failed rewarded revive -23"}},
    };
    for (const RewardedCase& c : cases) {
        SCOPED_TRACE(c.label);
        Build();
        sdk->interstitialReady = sdk->rewardedReady = true;
        StartSdk();
        GoOnline();
        calls.clear();
        // Counted before the show, because set-up has already made loads of its own. Both a close
        // and a display failure must then add exactly one.
        std::size_t loads = sdk->rewardedLoads.size();
        int rewards = 0;
        ASSERT_TRUE(ads->ShowVideo(
            true, "revive", [&] { ++rewards; }, false));
        EXPECT_TRUE(sdk->muted);
        for (const std::string& e : c.events) {
            RunFrames(1);
            if (e == "displayed") sdk->events.rewardedDisplayed.Invoke("unit-rewarded");
            if (e == "reward") sdk->events.rewardedReceivedReward.Invoke("unit-rewarded", {"reward", 1});
            if (e == "clicked") sdk->events.rewardedClicked.Invoke("unit-rewarded");
            if (e == "hidden") sdk->events.rewardedHidden.Invoke("unit-rewarded");
            if (e == "display failed") sdk->events.rewardedDisplayFailed.Invoke("unit-rewarded", -23);
        }
        EXPECT_EQ(rewards, c.rewards);
        EXPECT_EQ(calls, c.expected);
        EXPECT_FALSE(ads->IsPlayingAd());
        // The reward flag must be down again after the close, or the next video could count as
        // watched without its own reward event.
        EXPECT_FALSE(ads->IsRewardReceived());
        EXPECT_EQ(sdk->rewardedLoads.size(), loads + 1);
        EXPECT_EQ(sdk->muted, c.events.back() == "display failed");
    }
}

TEST_F(AdsServiceTest, InterstitialOutcomesAndDisplayFailure)
{
    sdk->interstitialReady = true;
    StartSdk();
    RunUntil(60, 1.0);
    Engine::LogCapture log;
    ASSERT_TRUE(ads->ShowVideo(false, "level_end", nullptr, false));
    sdk->events.interstitialDisplayed.Invoke("unit-interstitial");
    sdk->events.interstitialClicked.Invoke("unit-interstitial");
    // No frame runs between these events and the check, so the handlers have to do their work
    // inside the event call.
    sdk->events.interstitialHidden.Invoke("unit-interstitial");
    EXPECT_EQ(calls,
        (std::vector<std::string>{"available interstitial level_end success", "started interstitial level_end start",
            "mute", "watch interstitial level_end clicked 3", "unmute", "watch interstitial level_end watched 1",
            "unmute"}));
    for (const char* line : {"[ADS] -> OnInterstitialDisplayedEvent", "[ADS] -> OnInterstitialClickEvent",
             "[ADS] -> OnInterstitialHiddenEvent"})
        EXPECT_TRUE(log.Contains(line)) << line;

    // The close at 60 holds the next interstitial back until 120, so 130 is clear of the gap.
    RunUntil(130, 1.0);
    calls.clear();
    std::size_t loads = sdk->interstitialLoads.size();
    ASSERT_TRUE(ads->ShowVideo(false, "level_end", nullptr, false));
    sdk->events.interstitialDisplayFailed.Invoke("unit-interstitial", -23);
    EXPECT_TRUE(log.Contains("[ADS] -> OnInterstitialAdFailedToDisplayEvent"));
    EXPECT_FALSE(ads->IsPlayingAd());
    // After a display failure the next load is requested at once, unlike a failed load, which
    // waits three seconds.
    EXPECT_EQ(sdk->interstitialLoads.size(), loads + 1);
    // A display failure reports through its own callback only: no "watch" entry follows and no
    // "unmute".
    EXPECT_EQ(calls,
        (std::vector<std::string>{"available interstitial level_end success", "started interstitial level_end start",
            "mute", "display failed interstitial level_end -23"}));
}

TEST_F(AdsServiceTest, InterstitialNotReadyAfterPacing)
{
    // The interstitial is left not ready. At 60 s pacing lets the request through, so the refusal
    // comes from readiness and the game is told.
    StartSdk();
    RunUntil(60, 1.0);
    Engine::LogCapture log;
    EXPECT_FALSE(ads->ShowVideo(false, "level_end", nullptr, false));
    EXPECT_TRUE(log.Contains("[ADS] -> Fail: INTERSTITIAL IS NOT READY"));
    EXPECT_EQ(calls, (std::vector<std::string>{"not ready", "available interstitial level_end not_available"}));
}

TEST_F(AdsServiceTest, EachBannerLoadSchedulesOneMoreShowAfterTheDelay)
{
    sdk->interstitialReady = sdk->rewardedReady = true;
    StartSdk();
    RunFrames(1);
    Engine::LogCapture log;
    // Each load starts its own 20 s wait: loads at 0 and 5 s give shows at 20 and 25 s. The second
    // load neither cancels nor restarts the first wait.
    float loadedAt = Engine::Time::GetTime();
    sdk->events.bannerLoaded.Invoke("unit-banner");
    RunUntil(loadedAt + 5, 0.5);
    sdk->events.bannerLoaded.Invoke("unit-banner");
    RunUntil(loadedAt + 19.9, 0.1);
    EXPECT_TRUE(sdk->bannerShows.empty());
    RunUntil(loadedAt + 20.1, 0.1);
    EXPECT_EQ(sdk->bannerShows.size(), 1u);
    RunUntil(loadedAt + 25.1, 0.1);
    EXPECT_EQ(sdk->bannerShows.size(), 2u);
    EXPECT_EQ(log.Count("[ADS] -> Show Banner"), 2u);
    ads->HideBanner();
    EXPECT_TRUE(log.Contains("[ADS] -> Hide Banner"));
    // Hiding acts within the call, with no frame in between.
    EXPECT_EQ(sdk->bannerHides, 1);
}

}  // namespace
