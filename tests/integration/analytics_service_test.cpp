/*
 * Follows analytics events from the game's call to what each destination receives. Most tests send
 * through the service, flush the destination's buffer and read the JSON lines back, so names, key
 * order and value types are checked as written. Tables hold the events, the duration arithmetic
 * and the merging of ad outcomes; the merge test uses recording adapters instead, because it needs
 * the time at which each call arrives. The adapters exist only after the service's two start
 * calls, and before that an event is just logged.
 */
#include "integration/analytics/analytics_service.h"

#include "engine/game_object.h"
#include "engine/templates.h"
#include "integration/analytics/analytics_events.h"
#include "integration/analytics/app_metrica_ext.h"
#include "integration/utils/internet_status_service.h"
#include "integration_fixture.h"

#include <functional>

namespace {

namespace R = Orbel::Client::Integration::Runtime;
using R::Analytics::AnalyticType;
using R::Analytics::IAnalyticsService;
using R::Analytics::LevelInfo;
using R::Analytics::StageInfo;
using Json = nlohmann::ordered_json;

// SetUp passes the settings on but starts no destination. Each test calls RunInstant, RunDelayed
// or StartBoth itself, because some of them check the state before or between those calls.
class AnalyticsServiceTest : public IntegrationTest {
protected:
    void SetUp() override
    {
        IntegrationTest::SetUp();
        host = Engine::GameObject::Create("IntegrationSubsystem");
        // The monitor sits on the same object as the service. The "connection" values in the ad
        // events come from its last check.
        monitor = host->AddComponent<R::Utils::InternetStatusService>();
        service = host->AddComponent<R::Analytics::AnalyticsService>();
        settings.appMetricaApiKey = "test-appmetrica-key-1234";
        settings.appsFlyerDevKey = "test-dev-key-5678";
        settings.appsFlyerAppId = "com.skyhop.test";
        settings.appsFlyerSessionTimeoutSec = 120;
        service->RunService(settings);
    }
    void StartBoth()
    {
        // This order fixes the order of the adapters, AppMetrica first. A delay of 0 adds
        // AppsFlyer within the call.
        service->RunInstant();
        service->RunDelayed(0);
        RunFrames(2, 0.1);  // the monitor's first check answers: connection is true
    }
    std::vector<Json> AppMetricaLines()
    {
        // Events may still be in the buffer, so it is sent before the file is read. This empties
        // the buffer: a test that checks pending lines must do so before calling this. The whole
        // file is returned, so callers compare with an earlier count or take the last line.
        R::Analytics::AppMetricaExt::StandIn().SendEventsBuffer();
        return ReadLines("analytics/appmetrica.jsonl");
    }
    std::vector<Json> AppsFlyerLines()
    {
        // The same flush before reading, with the same effect on AppsFlyer's pending lines.
        Sdk::AppsFlyer::AppsFlyer::FlushEvents();
        return ReadLines("analytics/appsflyer.jsonl");
    }

    Engine::GameObject* host = nullptr;
    R::Utils::InternetStatusService* monitor = nullptr;
    R::Analytics::AnalyticsService* service = nullptr;
    R::Settings::IntegrationSettings settings;
};

// One row per event operation: what the game calls, and what each destination receives.
struct EventCase {
    const char* label;
    std::function<void(IAnalyticsService&, AnalyticType)> send;
    // The test appends the destination's name before searching the log, so the text must end just
    // where that name begins.
    const char* logLine;   // without the destination's name at its end
    const char* event;     // the AppMetrica event name
    // The ordered JSON type keeps insertion order, so the order written in a row is part of what
    // is checked.
    Json parameters;       // keys in order, with values of the expected JSON type
    bool flushes;          // AppMetrica's buffer is sent at once
    // Rows with this flag may hold only text parameters, since the test reads each of them as a
    // string.
    bool toAppsFlyer;      // the AppsFlyer adapter forwards it
    // Such a row runs a frame of just over a second before its results are read, and its flush is
    // not checked.
    bool delayed = false;  // sent one second after the call
};

const LevelInfo LEVEL{3, 40};
const StageInfo STAGE{2, "forest", 5};

std::vector<EventCase> EventCases()
{
    // "connection" is not passed by the calls; the ad rows expect it as true because StartBoth has
    // let the monitor answer.
    return {
        {"VideoAdsAvailable",
            [](IAnalyticsService& s, AnalyticType t) { s.VideoAdsAvailable("rewarded", "revive", "success", t); },
            "[ANALYTICS] -> VideoAdsAvailable - ad_type: rewarded, placement: revive, result: success, analyticType: ",
            "video_ads_available",
            Json{{"ad_type", "rewarded"}, {"placement", "revive"}, {"result", "success"}, {"connection", true}}, false,
            false},
        {"VideoAdsStarted",
            [](IAnalyticsService& s, AnalyticType t) { s.VideoAdsStarted("interstitial", "level_end", "start", t); },
            "[ANALYTICS] -> VideoAdsStarted - ad_type: interstitial, placement: level_end, result: start, analyticType: ",
            "video_ads_started",
            Json{{"ad_type", "interstitial"}, {"placement", "level_end"}, {"result", "start"}, {"connection", true}},
            false, false},
        {"VideoAdsWatch",
            [](IAnalyticsService& s, AnalyticType t) { s.VideoAdsWatch("rewarded", "revive", "watched", 1, t); },
            "[ANALYTICS] -> sent VideoAdsWatch - ad_type: rewarded, placement: revive, result: watched, analyticType: ",
            "video_ads_watch",
            Json{{"ad_type", "rewarded"}, {"placement", "revive"}, {"result", "watched"}, {"connection", true}}, false,
            false, true},
        {"RateUs", [](IAnalyticsService& s, AnalyticType t) { s.RateUs("level_end", 4, t); },
            "[ANALYTICS] -> RateUs - show_reason: level_end, rate_result: 4, analyticType: ", "rate_us",
            Json{{"show_reason", "level_end"}, {"rate_result", 4}}, false, false},
        {"LevelStart", [](IAnalyticsService& s, AnalyticType t) { s.LevelStart(LEVEL, t); },
            "[ANALYTICS] -> LevelStart - level_info: LevelNumber: 3, LevelCount: 40, analyticType: ", "level_start",
            Json{{"level_number", 3}, {"level_count", 40}}, true, false},
        {"LevelFinish",
            [](IAnalyticsService& s, AnalyticType t) {
                // A start sent to no destination writes no line but still records the time.
                // Without it the finish would report -1 instead of 0.
                s.LevelStart(LEVEL, AnalyticType::None);  // opened and finished in the same second
                s.LevelFinish(LEVEL, "win", 100, 1, t);
            },
            "[ANALYTICS] -> LevelFinish - level_info: LevelNumber: 3, LevelCount: 40, result: win, time: 0, progress: 100, "
            "continue: 1, analyticType: ",
            "level_finish",
            Json{{"level_number", 3}, {"level_count", 40}, {"result", "win"}, {"time", 0}, {"progress", 100},
                {"continue", 1}},
            true, false},
        {"StageStart", [](IAnalyticsService& s, AnalyticType t) { s.StageStart(LEVEL, STAGE, t); },
            "[ANALYTICS] -> StageStart - level_info: LevelNumber: 3, LevelCount: 40, stage_info: StageNumber: 2, StageName: "
            "forest, StageCount: 5, analyticType: ",
            "stage_start",
            Json{{"level_number", 3}, {"level_count", 40}, {"stage_number", 2}, {"stage_name", "forest"},
                {"stage_count", 5}},
            true, false},
        {"StageFinish",
            [](IAnalyticsService& s, AnalyticType t) {
                // Stages need their own start for the same reason: it sets the time and reaches no
                // destination.
                s.StageStart(LEVEL, STAGE, AnalyticType::None);
                s.StageFinish(LEVEL, STAGE, "lose", 40, 0, t);
            },
            "[ANALYTICS] -> StageFinish - level_info: LevelNumber: 3, LevelCount: 40, stage_info: StageNumber: 2, StageName: "
            "forest, StageCount: 5, result: lose, time: 0, progress: 40, continue: 0, analyticType: ",
            "stage_finish",
            Json{{"level_number", 3}, {"level_count", 40}, {"stage_number", 2}, {"stage_name", "forest"},
                {"stage_count", 5}, {"result", "lose"}, {"time", 0}, {"progress", 40}, {"continue", 0}},
            true, false},
        {"Tutorial", [](IAnalyticsService& s, AnalyticType t) { s.Tutorial("swipe", t); },
            "[ANALYTICS] -> Tutorial - step_name: swipe, analyticType: ", "tutorial", Json{{"step_name", "swipe"}},
            true, false},
        {"Technical", [](IAnalyticsService& s, AnalyticType t) { s.Technical("01_StartGameLoader", true, t); },
            "[ANALYTICS] -> Technical - step_name: 01_StartGameLoader, first_start: True, analyticType: ", "technical",
            Json{{"step_name", "01_StartGameLoader"}, {"first_start", true}}, true, false},
        {"LevelUp", [](IAnalyticsService& s, AnalyticType t) { s.LevelUp(7, t); },
            "[ANALYTICS] -> LevelUp - level: 7, analyticType: ", "level_up", Json{{"level", 7}}, false, false},
        {"Errors", [](IAnalyticsService& s, AnalyticType t) { s.Errors("load", "GameLoader", "timeout", t); },
            "[ANALYTICS] -> Errors - type: load, place: GameLoader, error_name: timeout, analyticType: ", "errors",
            Json{{"type", "load"}, {"place", "GameLoader"}, {"error_name", "timeout"}}, true, false},
        {"SkinUnlock", [](IAnalyticsService& s, AnalyticType t) { s.SkinUnlock("hero", "ninja", "rare", "ad", t); },
            "[ANALYTICS] -> SkinUnlock - skin_type: hero, skin_name: ninja, skin_rarity: rare, unlock_type: ad, analyticType: ",
            "skin_unlock",
            Json{{"skin_type", "hero"}, {"skin_name", "ninja"}, {"skin_rarity", "rare"}, {"unlock_type", "ad"}}, false,
            false},
        {"AbGroup", [](IAnalyticsService& s, AnalyticType t) { s.AbGroup("start", "group_b", t); },
            "[ANALYTICS] -> AbGroup - action: start, ab_group_name: group_b, analyticType: ", "ab_group",
            Json{{"action", "start"}, {"ab_group_name", "group_b"}}, true, false},
        {"CustomEvent later",
            [](IAnalyticsService& s, AnalyticType t) {
                // The flag after the parameters asks for an immediate send. With false the
                // AppMetrica line stays in the buffer, with true it is sent within the call; both
                // custom rows go to AppsFlyer as well.
                s.CustomEvent("pop_up",
                    Json{{"pop_up_id", "gdpr"}, {"show_reason", "first_launch"}, {"result", "accept"}}, false, t);
            },
            "[ANALYTICS] -> CustomEvent - action: pop_up, analyticType: ", "pop_up",
            Json{{"pop_up_id", "gdpr"}, {"show_reason", "first_launch"}, {"result", "accept"}}, false, true},
        {"CustomEvent instant",
            [](IAnalyticsService& s, AnalyticType t) {
                s.CustomEvent("pause_button", Json{{"action_name", "sound_on"}}, true, t);
            },
            "[ANALYTICS] -> CustomEvent - action: pause_button, analyticType: ", "pause_button",
            Json{{"action_name", "sound_on"}}, true, true},
    };
}

// Walks both objects in step, so the same keys in another order fail.
void ExpectSameParameters(const Json& actual, const Json& expected)
{
    ASSERT_TRUE(actual.is_object());
    // The sizes must agree before the loop, because only the expected side is tested for its end
    // while both iterators advance.
    ASSERT_EQ(actual.size(), expected.size()) << actual.dump();
    auto a = actual.begin();
    for (auto e = expected.begin(); e != expected.end(); ++e, ++a) {
        EXPECT_EQ(a.key(), e.key());
        // The kinds are compared separately because the JSON library treats 1 and 1.0 as equal.
        // Without these checks an integer sent as a floating-point number would pass.
        EXPECT_EQ(a->is_string(), e->is_string()) << a.key();
        EXPECT_EQ(a->is_boolean(), e->is_boolean()) << a.key();
        EXPECT_EQ(a->is_number_integer(), e->is_number_integer()) << a.key();
        EXPECT_EQ(*a, *e) << a.key();
    }
}

TEST_F(AnalyticsServiceTest, EveryEventReachesItsDestinationsWithExactNamesKeysAndTypes)
{
    StartBoth();
    ASSERT_EQ(service->Adapters().size(), 2u);
    // The two combined values bracket the single ones: All must reach both adapters, None neither
    // of them.
    const AnalyticType destinations[]
        = {AnalyticType::All, AnalyticType::AppMetrica, AnalyticType::AppsFlyer, AnalyticType::None};
    for (const EventCase& c : EventCases()) {
        for (AnalyticType destination : destinations) {
            SCOPED_TRACE(std::string(c.label) + " to " + R::Analytics::AnalyticTypeName(destination));
            // Reading the lines also empties the buffers, so a pending line seen after the send
            // can only come from this event.
            std::size_t metricaBefore = AppMetricaLines().size();
            std::size_t flyerBefore = AppsFlyerLines().size();
            Engine::LogCapture log;
            c.send(*service, destination);
            if (!c.delayed) {
                // The buffer must be empty either because the event flushes or because it was not
                // meant for AppMetrica. RateUs to All leaves a line pending; LevelStart to All
                // leaves none, and neither does RateUs to AppsFlyer alone.
                EXPECT_EQ(R::Analytics::AppMetricaExt::StandIn().PendingLines() == 0,
                    c.flushes || !R::Analytics::SharesDestination(destination, AnalyticType::AppMetrica));
            }
            // One frame of 1.05 s carries the clock past the one-second window, so the held
            // outcome has gone out before the log and the files are read.
            if (c.delayed) RunFrames(1, 1.05);
            EXPECT_TRUE(log.Contains(std::string(c.logLine) + R::Analytics::AnalyticTypeName(destination)))
                << (log.Lines().empty() ? "" : log.Lines().front().message);

            std::vector<Json> metrica = AppMetricaLines();
            bool toMetrica = R::Analytics::SharesDestination(destination, AnalyticType::AppMetrica);
            // The exact count catches an event written twice as well as one that is missing or
            // went to the wrong destination.
            ASSERT_EQ(metrica.size(), metricaBefore + (toMetrica ? 1 : 0));
            if (toMetrica) {
                const Json& line = metrica.back();
                // The value depends on the moment of the run, so only its type is checked.
                EXPECT_TRUE(line["timestamp"].is_number_integer());
                EXPECT_EQ(line["event"], c.event);
                ExpectSameParameters(line["parameters"], c.parameters);
            }
            std::vector<Json> flyer = AppsFlyerLines();
            // Two conditions must hold: the adapter forwards this kind of event, and the call's
            // destination includes AppsFlyer.
            bool toFlyer = c.toAppsFlyer && R::Analytics::SharesDestination(destination, AnalyticType::AppsFlyer);
            ASSERT_EQ(flyer.size(), flyerBefore + (toFlyer ? 1 : 0));
            if (toFlyer) {
                EXPECT_EQ(flyer.back()["event"], c.event);
                Json asText = Json::object();
                // AppsFlyer's parameters are expected as text. Reading a value that is not a
                // string throws here, so a row marked for AppsFlyer with a number or boolean would
                // end in an exception.
                for (const auto& [key, value] : c.parameters.items()) asText[key] = value.get<std::string>();
                ExpectSameParameters(flyer.back()["parameters"], asText);
            }
        }
    }
}

TEST_F(AnalyticsServiceTest, BeforeRunInstantEventsAreOnlyLogged)
{
    Engine::LogCapture log;
    service->LevelStart(LEVEL, AnalyticType::All);
    EXPECT_TRUE(
        log.Contains("[ANALYTICS] -> LevelStart - level_info: LevelNumber: 3, LevelCount: 40, analyticType: All"));
    // The helper flushes first, so an empty result also shows that nothing was kept in the buffer
    // for later.
    EXPECT_TRUE(AppMetricaLines().empty());
    EXPECT_TRUE(service->Adapters().empty());
}

TEST_F(AnalyticsServiceTest, StartUpAddsLaunchersAndAdaptersInOrderWithTheirSettings)
{
    Engine::LogCapture log;
    service->RunInstant();
    EXPECT_TRUE(log.Contains("[ANALYTICS] -> Add AppMetrica Launcher"));
    ASSERT_NE(world->Find("AppMetricaLauncher"), nullptr);
    // The launcher has to be a child of the service's object; the test for a second launcher
    // counts them among those children.
    EXPECT_EQ(world->Find("AppMetricaLauncher")->ParentObject(), host);
    EXPECT_TRUE(R::Analytics::AppMetricaExt::IsInitialized());
    EXPECT_EQ(R::Analytics::AppMetricaExt::StandIn().Config().apiKey, "test-appmetrica-key-1234");
    // The 120 in the fixture's settings belongs to AppsFlyer and must not show up here.
    EXPECT_EQ(R::Analytics::AppMetricaExt::StandIn().Config().sessionTimeout, 300u);
    EXPECT_TRUE(R::Analytics::AppMetricaExt::StandIn().HasUserProfileId());
    // The key never appears in the clear.
    for (const auto& line : log.Lines()) EXPECT_EQ(line.message.find("test-appmetrica-key-1234"), std::string::npos);
    // The masked form keeps the last four characters, enough to tell which key is in use.
    EXPECT_TRUE(log.Contains("********************1234"));

    // With 0 the AppsFlyer launcher is made in the same frame.
    service->RunDelayed(0);
    EXPECT_TRUE(log.Contains("[ANALYTICS] -> Add AppsFlyer Launcher"));
    EXPECT_TRUE(log.Contains("[ANALYTICS] -> Add AppsFlyer Launcher delayed"));
    ASSERT_NE(world->Find("AppsFlyerLauncher"), nullptr);
    EXPECT_TRUE(Sdk::AppsFlyer::AppsFlyer::IsStarted());
    // The session timeout from the settings, in seconds, arrives unchanged.
    EXPECT_EQ(Sdk::AppsFlyer::AppsFlyer::MinTimeBetweenSessions(), 120);
    ASSERT_EQ(service->Adapters().size(), 2u);
    // The order of the list is the order of the two start calls.
    EXPECT_EQ(service->Adapters()[0]->GetAnalyticType(), AnalyticType::AppMetrica);
    EXPECT_EQ(service->Adapters()[1]->GetAnalyticType(), AnalyticType::AppsFlyer);
    // The capture has been open since before RunInstant, so this covers the lines of both starts.
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.message.find("test-dev-key-5678"), std::string::npos);
        EXPECT_EQ(line.message.find("com.skyhop.test"), std::string::npos);
    }
}

TEST_F(AnalyticsServiceTest, RunDelayedWaitsItsDelayOnGameTime)
{
    service->RunDelayed(2.0f);
    // With a delay above zero nothing is created within the call itself.
    EXPECT_EQ(world->Find("AppsFlyerLauncher"), nullptr);
    // The clock starts at zero in this test, so 1.9 and 2.1 bracket the two-second delay.
    RunUntil(1.9);
    EXPECT_EQ(world->Find("AppsFlyerLauncher"), nullptr);
    RunUntil(2.1);
    EXPECT_NE(world->Find("AppsFlyerLauncher"), nullptr);
}

TEST_F(AnalyticsServiceTest, ASecondAppMetricaLauncherDestroysItself)
{
    service->RunInstant();
    // The first launcher gets a frame of its own before the second one is made.
    RunFrames(1);
    service->RunInstant();
    // Destroying an object takes effect with the frames, so the children are counted only after
    // another one.
    RunFrames(1);
    int launchers = 0;
    // The comparison gives 0 or 1, so the sum is the number of launchers.
    for (const auto& child : host->Children()) launchers += child->Name() == "AppMetricaLauncher";
    EXPECT_EQ(launchers, 1);
}

// Level and stage durations: whole seconds of game time, a finish consuming its start.
struct DurationCase {
    const char* label;
    // Times are given for the level pass; the stage pass runs the same steps 100 s later.
    std::vector<std::pair<double, char>> steps;  // at game time, 's' start or 'f' finish
    std::vector<int> times;                      // the "time" of each finish, in order
};

TEST_F(AnalyticsServiceTest, LevelAndStageDurationsAreTruncatedSecondsOfGameTime)
{
    StartBoth();
    // Both times are cut to whole seconds before they are subtracted: 12.9 and 47.2 give 47 - 12 =
    // 35, although 34.3 s have passed. Likewise 95 - 90 = 5 after the restart at 90.7. A finish
    // without a start reports -1, and so does a second finish, because the first one used the
    // start up.
    const std::vector<DurationCase> cases = {
        {"start 12.9, finish 47.2", {{12.9, 's'}, {47.2, 'f'}}, {35}},
        {"finish without a start", {{50.0, 'f'}}, {-1}},
        {"second finish", {{60.0, 's'}, {61.5, 'f'}, {70.0, 'f'}}, {1, -1}},
        {"restart replaces the start", {{80.0, 's'}, {90.7, 's'}, {95.0, 'f'}}, {5}},
    };
    // Both passes share one clock. The last level step is at 95 and the first stage step at 112.9,
    // so time never has to run back.
    for (bool stage : {false, true}) {
        for (const DurationCase& c : cases) {
            SCOPED_TRACE(std::string(c.label) + (stage ? " (stage)" : " (level)"));
            std::vector<int> times;
            for (const auto& [at, what] : c.steps) {
                // The extra millisecond keeps summed frame times from ending just under a whole
                // second. A 60.0 reached as 59.9999 would be cut to 59 and change the result.
                RunUntil(at + (stage ? 100 : 0) + 1e-3, 0.05);
                std::size_t before = AppMetricaLines().size();
                if (what == 's') {
                    if (stage)
                        service->StageStart(LEVEL, STAGE, AnalyticType::AppMetrica);
                    else
                        service->LevelStart(
                            LEVEL, AnalyticType::AppsFlyer);  // the start time counts whatever the destination
                } else {
                    if (stage)
                        service->StageFinish(LEVEL, STAGE, "win", 100, 0, AnalyticType::AppMetrica);
                    else
                        service->LevelFinish(LEVEL, "win", 100, 0, AnalyticType::AppMetrica);
                    std::vector<Json> lines = AppMetricaLines();
                    // The exact count makes sure the last line is this finish and not one from an
                    // earlier step.
                    ASSERT_EQ(lines.size(), before + 1);
                    times.push_back(lines.back()["parameters"]["time"].get<int>());
                }
            }
            EXPECT_EQ(times, c.times);
        }
    }
}

// Ad outcomes of one ad are coalesced over one second: the first accepted call fixes the window
// and the destinations; a later one replaces the pending outcome only with a strictly higher
// priority.
class RecordingAdapter final : public Engine::Component, public R::Analytics::IAnalyticsAdapter {
public:
    // The type is given by the test, so one class can stand for either destination.
    explicit RecordingAdapter(AnalyticType type)
        : _type(type)
    {
    }
    struct Sent {
        std::string adType, placement, result;
        // Absolute game time of arrival; the expected rows use the same field for seconds since
        // the row began.
        double at;
        bool operator==(const Sent&) const = default;
    };
    std::vector<Sent> watched;

    // The service compares this with a call's destinations to decide whether the adapter gets it.
    AnalyticType GetAnalyticType() const override { return _type; }
    // The other operations do nothing, because the merge test sends ad outcomes only.
    void Initialize(const R::Settings::IntegrationSettings&) override { }
    void VideoAdsAvailable(const std::string&, const std::string&, const std::string&) override { }
    void VideoAdsStared(const std::string&, const std::string&, const std::string&) override { }
    void VideoAdsWatch(const std::string& adType, const std::string& placement, const std::string& result) override
    {
        // The time is taken on arrival, not at the game's call, which makes the one-second wait
        // measurable.
        watched.push_back({adType, placement, result, Engine::Time::TimeAsDouble()});
    }
    void RateUs(const std::string&, int) override { }
    void LevelStart(const std::optional<LevelInfo>&) override { }
    void LevelFinish(const std::optional<LevelInfo>&, const std::string&, int, int, int) override { }
    void StageStart(const std::optional<LevelInfo>&, const std::optional<StageInfo>&) override { }
    void StageFinish(
        const std::optional<LevelInfo>&, const std::optional<StageInfo>&, const std::string&, int, int, int) override
    {
    }
    void Tutorial(const std::string&) override { }
    void Technical(const std::string&, bool) override { }
    void LevelUp(int) override { }
    void Errors(const std::string&, const std::string&, const std::string&) override { }
    void SkinUnlock(const std::string&, const std::string&, const std::string&, const std::string&) override { }
    void AbGroup(const std::string&, const std::string&) override { }
    void CustomEvent(const std::string&, const R::Analytics::EventParams&, bool) override { }

private:
    AnalyticType _type;
};

struct Outcome {
    // Seconds since the row began. Calls must be listed in order of time.
    double at;
    const char* adType;
    const char* result;
    int priority;
    AnalyticType destination = AnalyticType::All;
};
struct MergeCase {
    const char* label;
    std::vector<Outcome> calls;
    std::vector<RecordingAdapter::Sent> toMetrica;
    // A count is enough here: the contents are checked on the AppMetrica side, and this shows
    // whether the outcome was passed to AppsFlyer at all.
    std::size_t toFlyer;
};

TEST_F(AnalyticsServiceTest, AdOutcomesMergeWithinOneSecondByPriority)
{
    // The window runs from the first call, so a click at 0.5 replaces the close at 0.0 and still
    // goes out at 1.0, not 1.5. Calls at 0.0 and 2.0 each have their own window and go out at 1.0
    // and 3.0. A banner does not wait. In the last row the later call supplies the result but not
    // its destinations, so AppsFlyer gets nothing.
    const std::vector<MergeCase> cases = {
        {"click then close", {{0.0, "rewarded", "clicked", 3}, {0.5, "rewarded", "watched", 1}},
            {{"rewarded", "p", "clicked", 1.0}}, 1},
        {"close then click", {{0.0, "interstitial", "watched", 1}, {0.5, "interstitial", "clicked", 3}},
            {{"interstitial", "p", "clicked", 1.0}}, 1},
        {"equal priority keeps the first", {{0.0, "rewarded", "canceled", 1}, {0.2, "rewarded", "watched", 1}},
            {{"rewarded", "p", "canceled", 1.0}}, 1},
        {"more than a second apart", {{0.0, "rewarded", "watched", 1}, {2.0, "rewarded", "canceled", 1}},
            {{"rewarded", "p", "watched", 1.0}, {"rewarded", "p", "canceled", 3.0}}, 2},
        {"banner goes at once", {{0.0, "banner", "clicked", 3}}, {{"banner", "p", "clicked", 0.0}}, 1},
        {"first call fixes the destinations",
            {{0.0, "rewarded", "watched", 1, AnalyticType::AppMetrica},
                {0.3, "rewarded", "clicked", 3, AnalyticType::All}},
            {{"rewarded", "p", "clicked", 1.0}}, 0},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Each row has its own service, so no pending outcome carries over. RunInstant and
        // RunDelayed are not called on it, which leaves the two recording adapters as its only
        // ones.
        Engine::GameObject* o = Engine::GameObject::Create("Analytics");
        auto* s = o->AddComponent<R::Analytics::AnalyticsService>();
        auto* metrica = o->AddComponent<RecordingAdapter>(AnalyticType::AppMetrica);
        auto* flyer = o->AddComponent<RecordingAdapter>(AnalyticType::AppsFlyer);
        // The adapters are passed by reference. They sit on the same object as the service, so
        // they are destroyed together with it.
        s->AddAdapter(*metrica);
        s->AddAdapter(*flyer);
        // The clock runs on from row to row, so each row's times are offset from here.
        double start = Engine::Time::TimeAsDouble();
        for (const Outcome& call : c.calls) {
            RunUntil(start + call.at, 0.05);
            s->VideoAdsWatch(call.adType, "p", call.result, call.priority, call.destination);
        }
        // Five seconds is beyond the latest expected arrival at 3.0, so a stray extra outcome
        // would be counted too.
        RunUntil(start + 5, 0.05);
        ASSERT_EQ(metrica->watched.size(), c.toMetrica.size());
        for (std::size_t i = 0; i < c.toMetrica.size(); ++i) {
            // The fields are compared one by one because the arrival time needs a tolerance of one
            // 0.05 s step.
            EXPECT_EQ(metrica->watched[i].result, c.toMetrica[i].result);
            EXPECT_EQ(metrica->watched[i].adType, c.toMetrica[i].adType);
            EXPECT_NEAR(metrica->watched[i].at - start, c.toMetrica[i].at, 0.051);
        }
        EXPECT_EQ(flyer->watched.size(), c.toFlyer);
        // With the outcome sent, the priority must be back at zero and nothing pending, so the
        // next ad is not measured against this one.
        EXPECT_EQ(s->PendingPriority(), 0);
        EXPECT_FALSE(s->IsAdOutcomePending());
        Engine::GameObject::Destroy(o);
        // The frame lets the destruction take effect before the next row creates its service.
        RunFrames(1);
    }
}

TEST_F(AnalyticsServiceTest, AbGroupParamReadsEmptyUntilSet)
{
    // The getter returns a function, hence the second pair of brackets. It can be called before
    // anything is set and then gives an empty text.
    EXPECT_EQ(service->AbGroupParam()(), "");
    service->SetAbGroupParam([] { return std::string("b"); });
    EXPECT_EQ(service->AbGroupParam()(), "b");
}

TEST_F(AnalyticsServiceTest, ConnectionIsReadAtSendTime)
{
    service->RunInstant();
    // The connection is lost after the AppMetrica adapter was started, so a value stored at
    // start-up could not give the result expected below.
    network->SetReachability(Engine::NetworkReachability::NotReachable);
    // Reachability is only the input; the monitor has to run its check before its answer changes.
    RunFrames(2, 0.1);
    ASSERT_FALSE(monitor->IsConnectedToInternet());
    service->VideoAdsAvailable("rewarded", "revive", "not_available", AnalyticType::AppMetrica);
    EXPECT_EQ(AppMetricaLines().back()["parameters"]["connection"], false);
}

TEST_F(AnalyticsServiceTest, PauseFlushesTheBufferedEvents)
{
    StartBoth();
    // Both events are of the kind that stays in the buffer: a level-up does not flush, and the
    // custom event is sent with its instant flag off. The flush seen later can then only come from
    // the pause.
    service->LevelUp(2, AnalyticType::AppMetrica);
    service->CustomEvent("pause_button", Json{{"action_name", "music_off"}}, false, AnalyticType::AppsFlyer);
    EXPECT_GT(R::Analytics::AppMetricaExt::StandIn().PendingLines(), 0u);
    EXPECT_GT(Sdk::AppsFlyer::AppsFlyer::PendingLines(), 0u);
    // No frame runs between the pause and the checks, so the flush has to finish inside this call.
    // That matters on a phone, where a paused application may not get another frame.
    world->SetApplicationPaused(true);
    EXPECT_EQ(R::Analytics::AppMetricaExt::StandIn().PendingLines(), 0u);
    EXPECT_EQ(Sdk::AppsFlyer::AppsFlyer::PendingLines(), 0u);
    // The files are read directly here. The helpers flush before they read and would hide a pause
    // that had failed to write.
    EXPECT_EQ(ReadLines("analytics/appmetrica.jsonl").back()["event"], "level_up");
    EXPECT_EQ(ReadLines("analytics/appsflyer.jsonl").back()["event"], "pause_button");
    EXPECT_FALSE(R::Analytics::AppMetricaExt::StandIn().SessionActive());
    world->SetApplicationPaused(false);
    // Resuming opens the session again without another start of the service.
    EXPECT_TRUE(R::Analytics::AppMetricaExt::StandIn().SessionActive());
}

TEST_F(AnalyticsServiceTest, ExceptionsTheEngineLogsAreReportedAsErrors)
{
    service->RunInstant();
    // A frame passes after the start, so the launcher is in place before the error is logged.
    RunFrames(1);
    // The error goes to the engine's log and not to the service, so the report depends on
    // something that follows the log.
    Engine::Log::Error("[World] Exception in a routine of Hero: boom");
    RunFrames(1);
    std::vector<Json> lines = AppMetricaLines();
    ASSERT_FALSE(lines.empty());
    // An error report has its text under "error", where an event line has its name under "event".
    // The message must arrive unchanged.
    EXPECT_EQ(lines.back()["error"], "[World] Exception in a routine of Hero: boom");
}

// A template that fails to build is an exception like any other, and reaches the error report.
TEST_F(AnalyticsServiceTest, ATemplateThatFailsToBuildIsReportedAsAnError)
{
    service->RunInstant();
    RunFrames(1);
    // The return type is spelled out because a body that only throws would be deduced as returning
    // void and would not fit a builder that returns an object.
    Engine::Templates::Register("BrokenTemplate",
        [](Engine::GameObject*) -> Engine::GameObject* { throw std::runtime_error("field \"speed\" is not a number"); });
    // The exception stops inside Instantiate, and the caller gets a null pointer instead.
    EXPECT_EQ(Engine::Templates::Instantiate("BrokenTemplate"), nullptr);
    RunFrames(1);
    std::vector<Json> lines = AppMetricaLines();
    ASSERT_FALSE(lines.empty());
    // A default is given so that a line without this key yields an empty text and fails the checks
    // below, printing what was found.
    const std::string error = lines.back().value("error", "");
    // Only the two useful parts are required, the template's name and the reason, so the wording
    // around them may change.
    EXPECT_NE(error.find("BrokenTemplate"), std::string::npos) << error;
    EXPECT_NE(error.find("is not a number"), std::string::npos) << error;
}

}  // namespace
