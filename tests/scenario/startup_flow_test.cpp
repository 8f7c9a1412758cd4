// The start-up flow in the real executable, headless: a fresh data folder shows the privacy
// dialog, a scripted tap on "accept" reaches the game scene and LoadingLogoFaded, and the
// analytics log of that run holds the start-up steps in order, followed by the game controller's
// own; a second run on the same folder reaches the game without the dialog.

#include "run_helpers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// The accept button's centre on the 540 × 960 reference screen, top-left origin (checked by
// tests/startup/game_loader_test.cpp). The dialog is open and still by frame 120.
constexpr const char* ACCEPT_TAP = R"([{"frame":130, "tap":[270,782]}])";
constexpr int FRAMES = 300;

std::string ReadFile(const std::filesystem::path& file, std::size_t from = 0)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string all = text.str();
    return from < all.size() ? all.substr(from) : std::string();
}

// The start-up events of AppMetrica's JSON lines: technical step names and "pop_up" ids.
std::vector<std::string> StartupEvents(const std::string& lines)
{
    std::vector<std::string> events;
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) {
        auto json = nlohmann::json::parse(line, nullptr, false);
        if (json.is_discarded() || !json.is_object()) continue;
        if (json.value("event", "") == "technical") events.push_back(json["parameters"].value("step_name", ""));
        if (json.value("event", "") == "pop_up")
            events.push_back("pop_up:" + json["parameters"].value("pop_up_id", ""));
    }
    return events;
}

std::string Flags(const std::filesystem::path& data, int frames)
{
    return "--headless --frames " + std::to_string(frames) + " --seed 1 --data-dir '" + data.string() + "'";
}

}  // namespace

TEST(StartupFlow, FirstLaunchAcceptsConsentAndLaterLaunchesSkipIt)
{
    std::filesystem::path data = FreshDataDir("startup_flow");
    std::filesystem::path script = data.parent_path() / ("skyhop_accept_tap_" + std::to_string(::getpid()) + ".json");
    std::ofstream(script) << ACCEPT_TAP;
    const std::filesystem::path analytics = data / "analytics" / "appmetrica.jsonl";

    GameRun first = RunGame(Flags(data, FRAMES) + " --touch-script '" + script.string() + "'");
    ASSERT_EQ(first.exitCode, 0) << first.stdoutText;
    ASSERT_TRUE(first.summary.is_object()) << first.stdoutText;
    EXPECT_EQ(first.summary["scene"], 1) << "the game scene";
    std::string log = ReadFile(data / "skyhop.log");
    EXPECT_NE(log.find("04_GDPR"), std::string::npos) << "the dialog was shown";
    EXPECT_NE(log.find("[GameLoader] Loading logo faded"), std::string::npos) << log;
    EXPECT_EQ(StartupEvents(ReadFile(analytics)),
        (std::vector<std::string>{"01_StartGameLoader", "02_GameLoader", "03_EndGameLoader", "04_GDPR", "pop_up:gdpr",
            "05_Startup", "06_StartGameMainMenu", "07_EndGameMainMenu"}));

    const std::size_t firstRunEnd = ReadFile(analytics).size();
    GameRun second = RunGame(Flags(data, FRAMES));
    ASSERT_EQ(second.exitCode, 0) << second.stdoutText;
    ASSERT_TRUE(second.summary.is_object()) << second.stdoutText;
    EXPECT_EQ(second.summary["scene"], 1);
    log = ReadFile(data / "skyhop.log");
    EXPECT_EQ(log.find("04_GDPR"), std::string::npos) << "no dialog with consent on record";
    EXPECT_NE(log.find("[GameLoader] Loading logo faded"), std::string::npos) << log;
    EXPECT_EQ(StartupEvents(ReadFile(analytics, firstRunEnd)),
        (std::vector<std::string>{"01_StartGameLoader", "02_GameLoader", "03_EndGameLoader", "05_Startup",
            "06_StartGameMainMenu", "07_EndGameMainMenu"}));

    std::filesystem::remove(script);
    std::filesystem::remove_all(data);
}

TEST(StartupFlow, WithoutTheTapTheDialogWaitsAndNothingIsRecorded)
{
    std::filesystem::path data = FreshDataDir("startup_waits");
    GameRun run = RunGame(Flags(data, FRAMES));
    ASSERT_EQ(run.exitCode, 0) << run.stdoutText;
    ASSERT_TRUE(run.summary.is_object()) << run.stdoutText;
    EXPECT_EQ(run.summary["scene"], 0) << "still on the start-up scene";
    std::string log = ReadFile(data / "skyhop.log");
    EXPECT_NE(log.find("04_GDPR"), std::string::npos);
    EXPECT_EQ(log.find("05_Startup"), std::string::npos);
    EXPECT_EQ(log.find("Loading logo faded"), std::string::npos);

    // The next launch asks again.
    GameRun again = RunGame(Flags(data, 120));
    EXPECT_NE(ReadFile(data / "skyhop.log").find("04_GDPR"), std::string::npos);
    std::filesystem::remove_all(data);
}
