#include "engine/data_folder.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/world.h"
#include "sdk/appmetrica/app_metrica.h"
#include "sdk/appmetrica/secret_text.h"
#include "sdk/appsflyer/apps_flyer.h"
#include "sdk/tracking/tracking_prompt.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <random>

namespace {

using Json = nlohmann::ordered_json;

// The data folder and the log echo are process-wide, so they are set before each test body and the
// echo is restored after it.
class AnalyticsStandInsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Engine::Log::SetEcho(false);
        // A random number in the name keeps runs at the same time out of each other's files.
        folder = std::filesystem::temp_directory_path() / ("skyhop_sdk_" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
        Engine::DataFolder::SetPath(folder);
    }
    void TearDown() override
    {
        Sdk::AppsFlyer::AppsFlyer::Shutdown();
        std::filesystem::remove_all(folder);
        Engine::Log::SetEcho(true);
    }
    // Reads the file afresh on each call. A missing file gives an empty list, and a last line
    // without a line break still counts.
    std::vector<std::string> Lines(const char* relative) const
    {
        std::vector<std::string> lines;
        std::ifstream in(folder / relative);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    std::filesystem::path folder;
};

TEST(SecretText, MasksAllButTheLastFourCharacters)
{
    // Twelve characters give eight stars and the last four; a text of just four is masked whole,
    // since its last four would reveal all of it.
    EXPECT_EQ(Sdk::MaskSecret("abcdef123456"), "********3456");
    EXPECT_EQ(Sdk::MaskSecret("abcd"), "****");
    EXPECT_EQ(Sdk::MaskSecret(""), "<empty>");
}

TEST_F(AnalyticsStandInsTest, AppMetricaBatchesLinesAndFlushesOnSendPauseAndDestruction)
{
    {
        // The inner scope destroys the SDK before the final read, which makes the destructor's
        // flush visible.
        Sdk::AppMetrica::AppMetricaStandIn sdk;
        sdk.ActivateWithConfiguration({.apiKey = "metrica-key-0042"});
        sdk.ReportEvent("level_start", Json{{"level_number", 1}, {"level_count", 30}});
        EXPECT_TRUE(Lines(Sdk::AppMetrica::AppMetricaStandIn::FILE_NAME).empty());
        sdk.SendEventsBuffer();
        ASSERT_EQ(Lines(Sdk::AppMetrica::AppMetricaStandIn::FILE_NAME).size(), 1u);
        sdk.ReportEvent("rate_us", Json{{"show_reason", "win"}, {"rate_result", 5}});
        sdk.PauseSession();
        ASSERT_EQ(Lines(Sdk::AppMetrica::AppMetricaStandIn::FILE_NAME).size(), 2u);
        // The pause left the batch empty, so 32 of these 40 events fill it and are written while 8
        // stay in memory.
        for (int i = 0; i < 40; ++i) sdk.ReportEvent("level_up", Json{{"level", i}});
        // The batch is written when it is full; the rest when the SDK goes away.
        EXPECT_EQ(Lines(Sdk::AppMetrica::AppMetricaStandIn::FILE_NAME).size(), 2u + 32u);
        sdk.ReportEvent("no_parameters", Json());
    }
    std::vector<std::string> lines = Lines(Sdk::AppMetrica::AppMetricaStandIn::FILE_NAME);
    // Two early lines, the 40 level-ups and the last event make 43.
    ASSERT_EQ(lines.size(), 2u + 40u + 1u);
    Json first = Json::parse(lines[0]);
    EXPECT_TRUE(first["timestamp"].is_number_integer());
    EXPECT_EQ(first["event"], "level_start");
    EXPECT_EQ(first["parameters"], (Json{{"level_number", 1}, {"level_count", 30}}));
    // Null parameters are written as an empty object, so a reader finds an object there either
    // way.
    EXPECT_EQ(Json::parse(lines.back())["parameters"], Json::object());
}

TEST_F(AnalyticsStandInsTest, AppMetricaSendsDuringPlayWithoutSyncingAndSyncsWhenTheSessionPauses)
{
    // A send during play (a level's finish) writes its lines at once but does not wait for the
    // disk; pausing, exiting and the SDK going away make everything written durable.
    Sdk::AppMetrica::AppMetricaStandIn sdk;
    sdk.ActivateWithConfiguration({.apiKey = "metrica-key-0042"});
    sdk.ReportEvent("level_finish", Json{{"level_number", 1}, {"result", "win"}});
    sdk.SendEventsBuffer();
    EXPECT_EQ(Lines(Sdk::AppMetrica::AppMetricaStandIn::FILE_NAME).size(), 1u);
    // The send emptied the batch, so exactly 32 events fill it and reach the file without another
    // send: 1 + 32 = 33 lines.
    for (int i = 0; i < 32; ++i) sdk.ReportEvent("level_up", Json{{"level", i}});
    EXPECT_EQ(Lines(Sdk::AppMetrica::AppMetricaStandIn::FILE_NAME).size(), 33u);
    EXPECT_EQ(sdk.Syncs(), 0u);
    sdk.PauseSession();
    EXPECT_EQ(sdk.Syncs(), 1u) << "what was written unsynced is synced once at the pause";
    sdk.PauseSession();
    EXPECT_EQ(sdk.Syncs(), 1u) << "nothing new: no sync";
    sdk.ReportEvent("level_start", Json{{"level_number", 2}});
    sdk.Shutdown();
    EXPECT_EQ(sdk.Syncs(), 2u);
    EXPECT_EQ(Lines(Sdk::AppMetrica::AppMetricaStandIn::FILE_NAME).size(), 34u);
}

TEST_F(AnalyticsStandInsTest, AppMetricaDropsEventsBeforeActivationAndWhenStatisticsAreOff)
{
    Engine::LogCapture log;
    Sdk::AppMetrica::AppMetricaStandIn sdk;
    sdk.ReportEvent("early", Json::object());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "Not activated"));
    // With statistics off even an explicit send leaves nothing in the file.
    sdk.ActivateWithConfiguration({.apiKey = "k", .statisticsSending = false});
    sdk.ReportEvent("off", Json::object());
    sdk.SendEventsBuffer();
    EXPECT_TRUE(Lines(Sdk::AppMetrica::AppMetricaStandIn::FILE_NAME).empty());
}

TEST_F(AnalyticsStandInsTest, ACutLastLineDoesNotSpoilTheNextOne)
{
    std::filesystem::create_directories(folder / "analytics");
    // The text ends in the middle of a key and without a line break, like a write that was
    // interrupted.
    std::ofstream(folder / Sdk::AppMetrica::AppMetricaStandIn::FILE_NAME) << "{\"timestamp\":1,\"ev";
    Sdk::AppMetrica::AppMetricaStandIn sdk;
    sdk.ActivateWithConfiguration({.apiKey = "k"});
    sdk.ReportEvent("after_crash", Json::object());
    sdk.SendEventsBuffer();
    std::vector<std::string> lines = Lines(Sdk::AppMetrica::AppMetricaStandIn::FILE_NAME);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Json::parse(lines[1])["event"], "after_crash");
}

TEST_F(AnalyticsStandInsTest, AppsFlyerWritesTextValuesOnlyAfterItsStart)
{
    Engine::World world;
    Engine::LogCapture log;
    Sdk::AppsFlyer::AppsFlyer::SendEvent("too_early", {});
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "too_early"));
    Engine::GameObject* o = Engine::GameObject::Create("AppsFlyerLauncher");
    // The object stays inactive until both keys are set, because activating it is what starts the
    // SDK.
    o->SetActive(false);
    auto* launcher = o->AddComponent<Sdk::AppsFlyer::AppsFlyerLauncher>();
    launcher->devKey = "flyer-dev-key-9876";
    launcher->appId = "com.skyhop.game";
    o->SetActive(true);
    EXPECT_TRUE(Sdk::AppsFlyer::AppsFlyer::IsStarted());
    Sdk::AppsFlyer::AppsFlyer::SendEvent("level_win", {{"level", "4"}, {"revived", "True"}});
    // The event is still in memory here; pausing the application writes it.
    EXPECT_TRUE(Lines(Sdk::AppsFlyer::AppsFlyer::FILE_NAME).empty());
    world.SetApplicationPaused(true);
    ASSERT_EQ(Lines(Sdk::AppsFlyer::AppsFlyer::FILE_NAME).size(), 1u);
    Json line = Json::parse(Lines(Sdk::AppsFlyer::AppsFlyer::FILE_NAME)[0]);
    EXPECT_EQ(line["event"], "level_win");
    EXPECT_EQ(line["parameters"], (Json{{"level", "4"}, {"revived", "True"}}));
    // Neither the key nor the app id may appear in clear in any captured log message.
    for (const auto& l : log.Lines()) {
        EXPECT_EQ(l.message.find("flyer-dev-key-9876"), std::string::npos);
        EXPECT_EQ(l.message.find("com.skyhop.game"), std::string::npos);
    }
    Sdk::AppsFlyer::AppsFlyer::SendEvent("on_exit", {});
    world.Clear();  // the launcher goes away with the world: nothing is lost
    // The two lines are level_win and on_exit; the event sent before the start was dropped, not
    // kept for later.
    EXPECT_EQ(Lines(Sdk::AppsFlyer::AppsFlyer::FILE_NAME).size(), 2u);
}

TEST(TrackingPrompt, TheDesktopAnswersNotDeterminedInsideTheRequest)
{
    std::string answer;
    // The answer is read right after the call, so a callback that ran later would leave it empty.
    Sdk::Tracking::TrackingPrompt::RequestAuthorization([&](const std::string& status) { answer = status; }, false);
    EXPECT_EQ(answer, "NotDetermined");
    EXPECT_FALSE(Sdk::Tracking::TrackingPrompt::HasPrompt());
}

}  // namespace
