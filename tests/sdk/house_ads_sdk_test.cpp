/*
 * Drives the house ads SDK frame by frame and checks which events it raises and when. A test makes
 * an SDK with short delays, initialises it, asks for loads, shows or closes, and runs frames;
 * handlers write the events into a list of names that the test searches afterwards. The events
 * come on later frames than the calls that caused them, so a test has to run frames between asking
 * and checking. Frames last 0.1 s by default, which makes a wait of 0.3 s about three frames.
 */
#include "sdk/ads/house_ads_sdk.h"

#include "engine/data_folder.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/world.h"
#include "fakes/headless_stage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

namespace {

using namespace Sdk::Ads;

// The headless stage with frames of 0.1 s.
class HouseAdsSdkTest : public TestFakes::HeadlessStage {
protected:
    HouseAdsSdkTest()
        : HeadlessStage({.frameStep = 0.1})
    {
    }
    void TearDown() override
    {
        sdk.reset();
        CloseWorld();
    }
    // Can be called again in one test: the new SDK replaces the old one and has to be subscribed
    // to afresh. The list of events is not cleared here; Initialise does that.
    void Make(HouseAdsSettings settings = Fast())
    {
        sdk = std::make_unique<HouseAdsSdk>(settings);
        Subscribe();
    }
    // Settings with short waits. The ad entries hold fill rate, latency in seconds, failure mode
    // and countdown in seconds: at 0.1 s a frame an interstitial loads after about three frames
    // and can be closed after about twenty.
    static HouseAdsSettings Fast()
    {
        HouseAdsSettings s;
        s.initDelaySeconds = 0.5f;
        s.interstitial = {1.0f, 0.3f, HouseAdFailure::None, 2.0f};
        s.rewarded = {1.0f, 0.3f, HouseAdFailure::None, 3.0f};
        s.banner = {1.0f, 0.2f, HouseAdFailure::None, 0.0f};
        return s;
    }
    // Events get the prefix i, r or b for the kind of ad. The unit id is dropped, so the list
    // cannot tell two units of one kind apart.
    void Subscribe()
    {
        MediationEvents& e = sdk->Events();
        e.sdkInitialized.Add([this] { Note("initialized"); });
        e.interstitialLoaded.Add([this](const std::string&) { Note("i loaded"); });
        e.interstitialLoadFailed.Add(
            [this](const std::string&, int code) { Note("i load failed " + std::to_string(code)); });
        e.interstitialDisplayed.Add([this](const std::string&) { Note("i displayed"); });
        e.interstitialDisplayFailed.Add(
            [this](const std::string&, int code) { Note("i display failed " + std::to_string(code)); });
        e.interstitialClicked.Add([this](const std::string&) { Note("i clicked"); });
        e.interstitialHidden.Add([this](const std::string&) { Note("i hidden"); });
        e.interstitialRevenuePaid.Add([this](const std::string&, double) { Note("i revenue"); });
        e.rewardedLoaded.Add([this](const std::string&) { Note("r loaded"); });
        e.rewardedLoadFailed.Add([this](const std::string&, int code) { Note("r load failed " + std::to_string(code)); });
        e.rewardedDisplayed.Add([this](const std::string&) { Note("r displayed"); });
        e.rewardedDisplayFailed.Add(
            [this](const std::string&, int code) { Note("r display failed " + std::to_string(code)); });
        e.rewardedHidden.Add([this](const std::string&) { Note("r hidden"); });
        e.rewardedReceivedReward.Add([this](const std::string&, const Reward& r) { Note("r reward " + r.label); });
        e.rewardedRevenuePaid.Add([this](const std::string&, double) { Note("r revenue"); });
        e.bannerLoaded.Add([this](const std::string&) { Note("b loaded"); });
        e.bannerLoadFailed.Add([this](const std::string&, int code) { Note("b load failed " + std::to_string(code)); });
    }
    void Note(std::string what)
    {
        events.push_back(std::move(what) + " @" + std::to_string(Engine::Time::FrameCount()));
    }
    // Matches a whole name by searching for it with the " @" that Note adds: "i load" does not
    // find "i loaded @12". Data in a name has to be spelled out, so "r reward reward" is the
    // reward event with the label reward.
    bool Seen(const std::string& prefix) const
    {
        for (const auto& e : events)
            if (e.rfind(prefix + " @", 0) == 0) return true;
        return false;
    }
    void Initialise()
    {
        sdk->SetSdkKey("house-key-abcd");
        sdk->SetHasUserConsent(true);
        sdk->InitializeSdk();
        // Six frames are 0.6 s, past the 0.5 s delay in Fast. Settings with a longer delay would
        // need more frames here.
        RunFrames(6);
        ASSERT_TRUE(sdk->IsInitialized());
        events.clear();
    }

    std::unique_ptr<HouseAdsSdk> sdk;
    std::vector<std::string> events;
};

TEST_F(HouseAdsSdkTest, InitialisationCompletesAfterTheDelayAndNeverInsideTheCall)
{
    Make();
    Engine::LogCapture log;
    sdk->SetSdkKey("house-key-abcd");
    sdk->InitializeSdk();
    EXPECT_TRUE(events.empty());
    // 0.4 s is still short of the 0.5 s delay; the two frames after it reach 0.6 s.
    RunFrames(4);
    EXPECT_FALSE(sdk->IsInitialized());
    RunFrames(2);
    EXPECT_TRUE(sdk->IsInitialized());
    EXPECT_TRUE(Seen("initialized"));
    for (const auto& line : log.Lines()) EXPECT_EQ(line.message.find("house-key-abcd"), std::string::npos);
    // Ten stars and the last four characters: the mask keeps the key's length of 14.
    EXPECT_TRUE(log.Contains("**********abcd"));
}

TEST_F(HouseAdsSdkTest, LoadsAnswerAfterTheLatencyOnALaterFrame)
{
    Make();
    Initialise();
    sdk->LoadInterstitial("unit-i");
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(sdk->IsInterstitialReady("unit-i"));
    // 0.2 s is less than the 0.3 s latency; two frames later, 0.4 s is more.
    RunFrames(2);
    EXPECT_FALSE(sdk->IsInterstitialReady("unit-i"));
    RunFrames(2);
    EXPECT_TRUE(sdk->IsInterstitialReady("unit-i"));
    // Readiness is kept per kind of ad: the id was loaded as an interstitial, not as a rewarded
    // ad.
    EXPECT_FALSE(sdk->IsRewardedAdReady("unit-i"));
    EXPECT_TRUE(Seen("i loaded"));
}

TEST_F(HouseAdsSdkTest, LoadBeforeInitialisationFails)
{
    Make();
    sdk->LoadRewardedAd("unit-r");
    EXPECT_TRUE(events.empty());
    RunFrames(1);
    EXPECT_TRUE(Seen("r load failed " + std::to_string(MediationErrors::NOT_INITIALIZED)));
}

struct FailureCase {
    const char* label;
    HouseAdFailure failure;
    float fillRate;
    const char* expected;  // event seen after load (and show when it loaded)
};

TEST_F(HouseAdsSdkTest, FailureModesFromTheDevelopmentSettings)
{
    // An empty expectation means that no event at all may come. The first two rows reach the same
    // code 204 by different settings: a failure mode, and a fill rate of 0.
    const std::vector<FailureCase> cases = {
        {"no fill", HouseAdFailure::NoFill, 1.0f, "r load failed 204"},
        {"fill rate 0", HouseAdFailure::None, 0.0f, "r load failed 204"},
        {"never arrives", HouseAdFailure::NeverArrive, 1.0f, ""},
        {"display fails", HouseAdFailure::DisplayFail, 1.0f, "r display failed -23"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.label);
        HouseAdsSettings s = Fast();
        s.rewarded.failure = c.failure;
        s.rewarded.fillRate = c.fillRate;
        Make(s);
        Initialise();
        sdk->LoadRewardedAd("unit-r");
        RunFrames(50);
        if (sdk->IsRewardedAdReady("unit-r")) sdk->ShowRewardedAd("unit-r");
        RunFrames(2);
        if (*c.expected)
            EXPECT_TRUE(Seen(c.expected)) << (events.empty() ? "" : events.back());
        else
            EXPECT_TRUE(events.empty());
        EXPECT_FALSE(sdk->IsShowingFullscreenAd());
    }
}

TEST_F(HouseAdsSdkTest, FillRateDecidesRoughlyThatShareOfLoads)
{
    HouseAdsSettings s = Fast();
    s.interstitial.fillRate = 0.5f;
    Make(s);
    Initialise();
    int filled = 0;
    for (int i = 0; i < 200; ++i) {
        sdk->LoadInterstitial("unit-i");
        // One long frame of 0.4 s covers the 0.3 s latency. If the load was filled, 22 frames of
        // 0.1 s pass the 2 s countdown, and one more frame lets the closing finish before the next
        // load.
        RunFrames(1, 0.4);
        if (sdk->IsInterstitialReady("unit-i")) {
            ++filled;
            sdk->ShowInterstitial("unit-i");
            RunFrames(22);
            ASSERT_TRUE(sdk->CloseAd());
            RunFrames(1);
        }
    }
    // At a rate of 0.5 about 100 of the 200 loads fill, with a standard deviation of about 7. The
    // bounds lie 40 away on each side, so chance alone hardly ever breaks the test.
    EXPECT_GT(filled, 60);
    EXPECT_LT(filled, 140);
}

TEST_F(HouseAdsSdkTest, RewardOnlyAfterTheCountdown)
{
    Make();
    Initialise();
    sdk->LoadRewardedAd("unit-r");
    RunFrames(4);
    ASSERT_TRUE(sdk->IsRewardedAdReady("unit-r"));
    events.clear();
    sdk->ShowRewardedAd("unit-r");
    EXPECT_TRUE(events.empty());  // never inside the show call
    EXPECT_TRUE(sdk->IsShowingFullscreenAd());
    // A rewarded ad can be closed from the start, at the price of the reward; an interstitial has
    // to wait.
    EXPECT_TRUE(sdk->IsCloseButtonShown());
    RunFrames(1);
    EXPECT_TRUE(Seen("r displayed"));
    EXPECT_TRUE(Seen("r revenue"));
    RunFrames(27);  // 2.8 s of the 3 s countdown
    EXPECT_FALSE(sdk->IsRewardEarned());
    EXPECT_FALSE(Seen("r reward reward"));
    EXPECT_NEAR(sdk->SecondsLeft(), 0.2f, 0.01f);
    RunFrames(4);
    EXPECT_TRUE(sdk->IsRewardEarned());
    RunFrames(1);  // the event comes on the frame after the countdown ended
    EXPECT_TRUE(Seen("r reward reward"));
    ASSERT_TRUE(sdk->CloseAd());
    EXPECT_FALSE(Seen("r hidden"));
    RunFrames(1);
    EXPECT_TRUE(Seen("r hidden"));
    EXPECT_FALSE(sdk->IsRewardedAdReady("unit-r"));  // shown once, loaded again by the caller
}

TEST_F(HouseAdsSdkTest, RewardedClosedEarlyPaysNothing)
{
    Make();
    Initialise();
    sdk->LoadRewardedAd("unit-r");
    RunFrames(4);
    sdk->ShowRewardedAd("unit-r");
    RunFrames(10);
    ASSERT_TRUE(sdk->CloseAd());
    // Closed after 1 s of the 3 s. The further 4 s would be long enough for the countdown to end
    // if it went on after closing.
    RunFrames(40);
    EXPECT_TRUE(Seen("r hidden"));
    EXPECT_FALSE(Seen("r reward reward"));
}

TEST_F(HouseAdsSdkTest, InterstitialClosesOnlyAfterItsCountdownAndReportsClicks)
{
    Make();
    Initialise();
    sdk->LoadInterstitial("unit-i");
    RunFrames(4);
    sdk->ShowInterstitial("unit-i");
    EXPECT_FALSE(sdk->IsCloseButtonShown());
    EXPECT_FALSE(sdk->CloseAd());
    EXPECT_TRUE(sdk->ClickAd());
    RunFrames(1);
    EXPECT_TRUE(Seen("i displayed"));
    EXPECT_TRUE(Seen("i clicked"));
    // The countdown runs on real time: a paused game does not hold the ad.
    Engine::Time::SetTimeScale(0);
    // With the frame before, 21 frames or 2.1 s have passed, just over the 2 s countdown.
    RunFrames(20);
    EXPECT_TRUE(sdk->IsCloseButtonShown());
    EXPECT_TRUE(sdk->CloseAd());
    RunFrames(1);
    EXPECT_TRUE(Seen("i hidden"));
    // The scale is global, so it is put back for the tests that follow.
    Engine::Time::SetTimeScale(1);
}

TEST_F(HouseAdsSdkTest, ShowingWhatIsNotReadyOrWhileAnotherShowsFailsToDisplay)
{
    Make();
    Initialise();
    sdk->ShowInterstitial("unit-i");
    RunFrames(1);
    EXPECT_TRUE(Seen("i display failed " + std::to_string(MediationErrors::AD_NOT_READY)));
    sdk->LoadInterstitial("unit-i");
    sdk->LoadRewardedAd("unit-r");
    RunFrames(4);
    // Both ads are ready here. The first show takes the screen before another frame runs, so the
    // second is refused and the interstitial stays.
    sdk->ShowInterstitial("unit-i");
    sdk->ShowRewardedAd("unit-r");
    RunFrames(1);
    EXPECT_TRUE(Seen("r display failed " + std::to_string(MediationErrors::FULLSCREEN_AD_ALREADY_SHOWING)));
    EXPECT_EQ(sdk->ShowingKind(), AdKind::Interstitial);
}

TEST_F(HouseAdsSdkTest, BannerLoadsAndShowsAtTheBottomCentre)
{
    Make();
    Initialise();
    sdk->CreateBanner("unit-b", BannerPosition::BottomCenter);
    sdk->ShowBanner("unit-b");
    // Creating the banner also starts its load, with no load call of its own. It appears once the
    // 0.2 s latency is over; three frames are 0.3 s.
    EXPECT_FALSE(sdk->IsBannerShown());
    RunFrames(3);
    EXPECT_TRUE(Seen("b loaded"));
    EXPECT_TRUE(sdk->IsBannerShown());
    sdk->HideBanner("unit-b");
    EXPECT_FALSE(sdk->IsBannerShown());
    HouseAdLayout layout = HouseAdLayout::For(AdKind::Banner, 540, 960);
    EXPECT_FLOAT_EQ(layout.banner.x + layout.banner.width / 2, 270);
    EXPECT_FLOAT_EQ(layout.banner.y + layout.banner.height, 960);
}

// The game screen asks for the banner as it opens, which can be before the SDK has started.
TEST_F(HouseAdsSdkTest, ABannerShownBeforeItIsCreatedShowsOnceCreated)
{
    Engine::LogCapture log;
    Make();
    // The wish is kept before there is a banner, or even an initialised SDK. The wish for unit-x
    // replaces it, and the last call replaces that one.
    sdk->ShowBanner("unit-b");
    sdk->ShowBanner("unit-x");  // only the last wish counts
    sdk->ShowBanner("unit-b");
    Initialise();
    sdk->CreateBanner("unit-b", BannerPosition::BottomCenter);
    RunFrames(3);
    EXPECT_TRUE(Seen("b loaded"));
    EXPECT_TRUE(sdk->IsBannerShown());
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 0u);

    // Hidden again before it exists: it stays hidden once created.
    sdk->HideBanner("unit-b");
    Make();
    sdk->ShowBanner("unit-b");
    sdk->HideBanner("unit-b");
    Initialise();
    sdk->CreateBanner("unit-b", BannerPosition::BottomCenter);
    RunFrames(3);
    EXPECT_FALSE(sdk->IsBannerShown());
}

TEST_F(HouseAdsSdkTest, MuteAndTheMediationDebuggerWithMaskedIds)
{
    Make();
    Initialise();
    sdk->SetMuted(true);
    EXPECT_TRUE(sdk->IsMuted());
    sdk->LoadInterstitial("interstitial-unit-7f3e");
    RunFrames(4);
    Engine::LogCapture log;
    sdk->ShowMediationDebugger();
    EXPECT_TRUE(sdk->IsMediationDebuggerShown());
    std::vector<std::string> lines = sdk->MediationDebuggerLines();
    bool listed = false;
    for (const auto& line : lines) {
        EXPECT_EQ(line.find("interstitial-unit-7f3e"), std::string::npos);
        EXPECT_EQ(line.find("house-key-abcd"), std::string::npos);
        listed = listed || (line.find("7f3e: ready") != std::string::npos);
    }
    EXPECT_TRUE(listed);
    EXPECT_TRUE(log.Contains("muted: True"));
}

TEST_F(HouseAdsSdkTest, DevelopmentSettingsFile)
{
    auto folder = std::filesystem::temp_directory_path() / ("skyhop_house_ads_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder / "sdk");
    auto file = folder / HouseAdsSettings::FILE_NAME;
    // The temporary stream closes at the end of the statement, so the file is complete when Load
    // opens it. The unknown failure name costs just that one value: the latency next to it is
    // still read.
    std::ofstream(file) << R"({"initDelaySeconds": 2.5, "rewarded": {"fillRate": 0.25, "failure": "never_arrive"},
                               "interstitial": {"latencySeconds": 4, "failure": "bogus"}})";
    Engine::LogCapture log;
    HouseAdsSettings s = HouseAdsSettings::Load(file);
    EXPECT_FLOAT_EQ(s.initDelaySeconds, 2.5f);
    EXPECT_FLOAT_EQ(s.rewarded.fillRate, 0.25f);
    EXPECT_EQ(s.rewarded.failure, HouseAdFailure::NeverArrive);
    EXPECT_FLOAT_EQ(s.interstitial.latencySeconds, 4.0f);
    EXPECT_EQ(s.interstitial.failure, HouseAdFailure::None);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "interstitial.failure"));

    std::ofstream(file) << "{ damaged";
    log.Clear();
    s = HouseAdsSettings::Load(file);
    // A file that cannot be parsed gives the default of 1 s, not the 2.5 s read before.
    EXPECT_FLOAT_EQ(s.initDelaySeconds, 1.0f);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, file.string()));

    // The shared instance reads the data folder's file when it initialises.
    std::ofstream(file) << R"({"initDelaySeconds": 0.2})";
    Engine::DataFolder::SetPath(folder);
    HouseAdsSdk fromFile({}, true);
    fromFile.InitializeSdk();
    EXPECT_FLOAT_EQ(fromFile.GetSettings().initDelaySeconds, 0.2f);
    std::filesystem::remove_all(folder);
}

}  // namespace
