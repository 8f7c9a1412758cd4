/*
 * Tests the integration subsystem from start-up to the files it leaves behind. Initialize loads
 * the settings asset, creates a persistent host object and, when the settings ask for it, adds the
 * analytics and ads services to it. The first tests cover that sequence with good, missing and
 * damaged settings, and another compares the asset with the fields declared in code. The last one
 * plays a session with house ads in game time, ends the world, then reads the JSON-lines files
 * back.
 */
#include "integration/subsystem/integration_subsystem.h"

#include "engine/game_object.h"
#include "engine/resources.h"
#include "integration/ads/ads_service.h"
#include "integration/analytics/analytics_service.h"
#include "integration/analytics/i_analytics_service.h"
#include "integration/utils/internet_status_service.h"
#include "integration_fixture.h"
#include "sdk/ads/house_ads_sdk.h"

#include <algorithm>

namespace {

namespace R = Orbel::Client::Integration::Runtime;
using R::Analytics::AnalyticType;
using R::Subsystem::IntegrationSubsystem;
using Json = nlohmann::ordered_json;

class IntegrationSubsystemTest : public IntegrationTest {
protected:
    void SetUp() override
    {
        IntegrationTest::SetUp();
        // The root is shared static state, so it is kept here for TearDown to restore; tests may
        // redirect it in between through UseAssets.
        assetsRoot = Engine::Resources::AssetsRoot();
        Engine::Resources::SetAssetsRoot(std::filesystem::path(SKYHOP_SOURCE_DIR) / "assets");
    }
    void TearDown() override
    {
        Engine::Resources::SetAssetsRoot(assetsRoot);
        IntegrationTest::TearDown();
    }
    // An assets folder holding only the given settings text (none when empty).
    void UseAssets(const std::string& settingsText)
    {
        std::filesystem::path root = dataDir / "assets";
        std::filesystem::create_directories(root / "settings");
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the root changes. Non-empty text replaces the file of an earlier call, but empty text
        // does not delete one, so the missing-asset case needs a folder no earlier call has
        // filled.
        if (!settingsText.empty()) std::ofstream(root / "settings" / "IntegrationSettings.json") << settingsText;
        Engine::Resources::SetAssetsRoot(root);
    }
    std::filesystem::path assetsRoot;
};

TEST_F(IntegrationSubsystemTest, InitializeMakesTheHiddenPersistentHostWithItsServicesInOrder)
{
    // Must exist before Initialize, or the first of the expected messages would be missed.
    Engine::LogCapture log;
    IntegrationSubsystem::Initialize();
    IntegrationSubsystem* subsystem = IntegrationSubsystem::Instance();
    ASSERT_NE(subsystem, nullptr);
    Engine::GameObject& host = subsystem->GetGameObject();
    EXPECT_EQ(host.Name(), "IntegrationSubsystem");
    EXPECT_EQ(host.hideFlags, IntegrationSubsystem::HIDDEN_UNSAVED_FLAGS);
    EXPECT_TRUE(host.SurvivesSceneLoad());
    EXPECT_STREQ(IntegrationSubsystem::Version, "0.9.0");
    ASSERT_NE(subsystem->Settings(), nullptr);
    EXPECT_EQ(subsystem->Settings()->InterstitialAdUnitId, "house-android-interstitial-a1f3");
    EXPECT_EQ(subsystem->Settings()->InterstitialDelay(), 60);
    EXPECT_NE(host.GetComponent<R::Utils::InternetStatusService>(), nullptr);
    // Comparing pointers shows that the subsystem hands out the very components on the host, not
    // separate instances.
    EXPECT_EQ(subsystem->AnalyticsService(), host.GetComponent<R::Analytics::AnalyticsService>());
    EXPECT_EQ(subsystem->AdsService(), host.GetComponent<R::Ads::AdsService>());
    ASSERT_NE(subsystem->GetAdsAnalyticsService(), nullptr);
    // The ads analytics handlers are the only subscribers so far.
    EXPECT_EQ(subsystem->AdsService()->OnVideoAdsWatch().size(), 1u);

    std::vector<std::string> expected = {"[INTEGRATION] -> Initialize Integration Subsystem",
        "[INTEGRATION] -> LoadSettings", "[INTEGRATION] -> Run", "[ANALYTICS] -> Service run", "[ADS] -> Service run"};
    std::vector<std::string> seen;
    // Keeps the order of the log and drops unrelated lines. A message logged twice is kept twice,
    // so repeats fail the comparison as well as wrong order.
    for (const auto& line : log.Lines())
        if (std::find(expected.begin(), expected.end(), line.message) != expected.end()) seen.push_back(line.message);
    EXPECT_EQ(seen, expected);
}

TEST_F(IntegrationSubsystemTest, AMissingAssetRaisesTheFixedErrorAndMakesNoServices)
{
    UseAssets("");
    try {
        IntegrationSubsystem::Initialize();
        FAIL() << "no exception";
    } catch (const R::Subsystem::IntegrationSettingsMissing& e) {
        EXPECT_STREQ(e.what(),
            "Integration Settings not created! Create it in context menu Orbel/Integration/Integration "
            "Settings and put it to any Resources folder!");
    }
    // The host is already in place when the settings fail to load, so Instance() stays non-null
    // after the exception while the settings and both services are null.
    ASSERT_NE(IntegrationSubsystem::Instance(), nullptr);
    EXPECT_EQ(IntegrationSubsystem::Instance()->Settings(), nullptr);
    EXPECT_EQ(IntegrationSubsystem::Instance()->AnalyticsService(), nullptr);
    EXPECT_EQ(IntegrationSubsystem::Instance()->AdsService(), nullptr);
}

// The logged member is a fragment that must appear in the log, and autoRun is the value expected
// to be in effect after loading, not necessarily one given in the text.
struct BadSettingsCase {
    const char* label;
    const char* text;
    const char* logged;
    bool autoRun;
};

TEST_F(IntegrationSubsystemTest, DamagedSettingsNameTheFileAndKeepDefaults)
{
    // The first three texts give no usable autoRun, so its default of true applies. The last one
    // shows that an unknown field does not stop the known ones from being read: autoRun becomes
    // false.
    const std::vector<BadSettingsCase> cases = {
        {"not JSON", "{\"autoRun\": tru", "IntegrationSettings.json is damaged", true},
        {"wrong type", "{\"interstitialDelayAndroid\": \"sixty\"}", "field \"interstitialDelayAndroid\" should be", true},
        {"out of range", "{\"appMetricaSessionTimeoutSec\": -5}", "field \"appMetricaSessionTimeoutSec\" should be", true},
        {"unknown field", "{\"autoRun\": false, \"pingAddress\": \"1.1.1.1\"}", "unknown field \"pingAddress\"", false},
    };
    for (const BadSettingsCase& c : cases) {
        SCOPED_TRACE(c.label);
        UseAssets(c.text);
        // A fresh capture for each case keeps an earlier case's message from satisfying this one.
        Engine::LogCapture log;
        IntegrationSubsystem::Initialize();
        IntegrationSubsystem* subsystem = IntegrationSubsystem::Instance();
        ASSERT_NE(subsystem->Settings(), nullptr);
        EXPECT_TRUE(log.Contains(c.logged));
        EXPECT_TRUE(log.Contains("IntegrationSettings.json"));
        // A rejected value leaves the default in force: "sixty" still gives 60, and -5 still gives
        // 300.
        EXPECT_EQ(subsystem->Settings()->interstitialDelayAndroid, 60);
        EXPECT_EQ(subsystem->Settings()->appMetricaSessionTimeoutSec, 300u);
        // With autoRun false the settings are loaded but neither service is created.
        EXPECT_EQ(subsystem->AdsService() != nullptr, c.autoRun);
        EXPECT_EQ(subsystem->AnalyticsService() != nullptr, c.autoRun);
        // The host persists, so it is destroyed by hand and a frame is run; the next case then
        // starts with no instance.
        Engine::GameObject::Destroy(&subsystem->GetGameObject());
        RunFrames(1);
        EXPECT_EQ(IntegrationSubsystem::Instance(), nullptr);
    }
}

TEST_F(IntegrationSubsystemTest, TheAssetHoldsExactlyTheDeclaredFieldsInOrder)
{
    std::optional<Json> asset = Engine::Resources::LoadJson(R::Settings::IntegrationSettings::ASSET_PATH);
    ASSERT_TRUE(asset);
    Json declared = R::Settings::IntegrationSettings().ToJson();
    // Has to be an assertion: the loop below moves both iterators together and checks only the end
    // of the declared fields, so a shorter asset would be read past its end.
    ASSERT_EQ(asset->size(), declared.size());
    auto a = asset->begin();
    for (auto d = declared.begin(); d != declared.end(); ++d, ++a) {
        EXPECT_EQ(a.key(), d.key());
        // Only the kind of value is compared, so the asset may hold values other than the
        // defaults. Whole and fractional numbers count as the same kind.
        EXPECT_EQ(a->is_string(), d->is_string()) << d.key();
        EXPECT_EQ(a->is_boolean(), d->is_boolean()) << d.key();
        EXPECT_EQ(a->is_number(), d->is_number()) << d.key();
    }
}

// The whole layer through a session: start-up, AppMetrica, the ad SDK with AppsFlyer, a level
// started and finished, a rewarded video watched, and the application closing normally. Every
// event is then in the data folder's JSON-lines files.
TEST_F(IntegrationSubsystemTest, ScenarioEventsOfASessionEndUpInTheJsonLinesFiles)
{
    Sdk::Ads::HouseAdsSettings adSettings;
    adSettings.initDelaySeconds = 0.5f;
    adSettings.rewarded.countdownSeconds = 2.0f;
    // Lives on the test's stack, and the world that uses it is reset before it goes out of scope.
    Sdk::Ads::HouseAdsSdk houseAds(adSettings);

    IntegrationSubsystem::Initialize();
    IntegrationSubsystem* subsystem = IntegrationSubsystem::Instance();
    auto* ads = dynamic_cast<R::Ads::AdsService*>(subsystem->AdsService());
    ASSERT_NE(ads, nullptr);
    ads->SetSdk(houseAds);
    R::Analytics::IAnalyticsService& analytics = *subsystem->AnalyticsService();
    RunFrames(3, 0.1);
    analytics.RunInstant();
    analytics.Technical("05_Startup", true, AnalyticType::All);
    analytics.CustomEvent("pop_up", Json{{"pop_up_id", "gdpr"}, {"show_reason", "first_launch"}, {"result", "accept"}},
        false, AnalyticType::AppMetrica);
    ads->RunServiceManual();
    RunUntil(1.5);
    ASSERT_TRUE(Sdk::AppsFlyer::AppsFlyer::IsStarted());
    RunUntil(6.0);  // the house ads come up and load an interstitial, then a rewarded video
    ASSERT_TRUE(ads->IsRewardVideoReady());

    RunUntil(12.9);
    analytics.LevelStart(R::Analytics::LevelInfo{4, 30}, AnalyticType::AppMetrica);
    int rewards = 0;
    ASSERT_TRUE(ads->ShowVideo(
        true, "revive", [&] { ++rewards; }, false));
    // The video holds game time: 2.6 s of frames pass under it.
    const double shownAt = Engine::Time::TimeAsDouble();
    // Frames are counted because RunUntil waits for game time, which the video holds, and would
    // not return. The 2.6 s exceed the 2 s countdown, so the reward is due before the ad is
    // closed.
    for (int i = 0; i < 26; ++i) RunFrames(1, 0.1);
    // The tolerance leaves room for a single 0.1 s frame plus rounding.
    EXPECT_NEAR(Engine::Time::TimeAsDouble(), shownAt, 0.11);
    EXPECT_EQ(rewards, 1);
    // Closing the ad lets game time move again, which the RunUntil calls below depend on.
    ASSERT_TRUE(houseAds.CloseAd());
    RunUntil(17.5);
    analytics.CustomEvent("level_win", Json{{"level", 4}, {"revived", true}}, false, AnalyticType::All);
    RunUntil(47.2);
    analytics.LevelFinish(R::Analytics::LevelInfo{4, 30}, "win", 100, 1, AnalyticType::AppMetrica);
    world.reset();  // a normal exit: the launchers write what is buffered

    std::vector<Json> metrica = ReadLines("analytics/appmetrica.jsonl");
    // Matches the whole parameters object, so an extra or missing parameter fails. Json is the
    // ordered variant, which makes key order count too.
    auto find = [&](const std::string& event, const Json& parameters) {
        return std::any_of(metrica.begin(), metrica.end(),
            [&](const Json& line) { return line["event"] == event && line["parameters"] == parameters; });
    };
    EXPECT_TRUE(find("technical", Json{{"step_name", "05_Startup"}, {"first_start", true}}));
    EXPECT_TRUE(find("pop_up", Json{{"pop_up_id", "gdpr"}, {"show_reason", "first_launch"}, {"result", "accept"}}));
    EXPECT_TRUE(find("level_start", Json{{"level_number", 4}, {"level_count", 30}}));
    // One ShowVideo call accounts for this event and the next two, with the results success, start
    // and watched.
    EXPECT_TRUE(find("video_ads_available",
        Json{{"ad_type", "rewarded"}, {"placement", "revive"}, {"result", "success"}, {"connection", true}}));
    EXPECT_TRUE(find("video_ads_started",
        Json{{"ad_type", "rewarded"}, {"placement", "revive"}, {"result", "start"}, {"connection", true}}));
    EXPECT_TRUE(find("video_ads_watch",
        Json{{"ad_type", "rewarded"}, {"placement", "revive"}, {"result", "watched"}, {"connection", true}}));
    EXPECT_TRUE(find("level_win", Json{{"level", 4}, {"revived", true}}));
    // The level starts at 12.9 and finishes at 47.2, which is 34.3 s of game time, yet the
    // expected time is 35; truncating or rounding that difference to the nearest second would give
    // 34.
    EXPECT_TRUE(find("level_finish",
        Json{{"level_number", 4}, {"level_count", 30}, {"result", "win"}, {"time", 35}, {"progress", 100},
            {"continue", 1}}));
    // Three members per line: event, parameters and timestamp.
    for (const Json& line : metrica) {
        EXPECT_EQ(line.size(), 3u) << line.dump();
        EXPECT_TRUE(line["timestamp"].is_number_integer());
    }

    std::vector<Json> flyer = ReadLines("analytics/appsflyer.jsonl");
    // Events sent only to AppMetrica must not appear here. The technical event went to All as
    // well, but before RunServiceManual, and is not expected in this file.
    ASSERT_EQ(flyer.size(), 1u);
    EXPECT_EQ(flyer[0]["event"], "level_win");
    // Values are text in this file: 4 becomes "4" and true becomes "True", while the AppMetrica
    // file keeps the number and the boolean.
    EXPECT_EQ(flyer[0]["parameters"], (Json{{"level", "4"}, {"revived", "True"}}));
}

}  // namespace
