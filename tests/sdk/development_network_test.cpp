/*
 * Checks the settings file that simulates the network: how timed changes are read, which texts are
 * refused, and how an installed file takes over the engine's network status. Parsing yields
 * settings or, with one logged error, nothing; the settings then give the state at a chosen time.
 */
#include "sdk/network/development_network.h"

#include "engine/log.h"
#include "engine/network_status.h"
#include "engine/time.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using Sdk::Network::NetworkSettings;

TEST(DevelopmentNetwork, ReadsTheStateAndItsChangesInTime)
{
    // The changes are listed out of time order, and each names one field; the other keeps its
    // value.
    auto s = NetworkSettings::Parse(R"({"reachable":false, "answersPings":true,
        "changes":[{"atSeconds":30, "answersPings":false}, {"atSeconds":20, "reachable":true}]})",
        "network.json");
    ASSERT_TRUE(s.has_value());
    struct Case {
        double at;
        bool reachable, answers;
    };
    // A change counts from its exact second: 19.9 is still unreachable, 20 is reachable. At 31
    // both changes hold.
    for (const Case c : {Case{0, false, true}, Case{19.9, false, true}, Case{20, true, true}, Case{31, true, false}}) {
        SCOPED_TRACE(c.at);
        EXPECT_EQ(s->At(c.at).reachable, c.reachable);
        EXPECT_EQ(s->At(c.at).answersPings, c.answers);
    }
    auto defaults = NetworkSettings::Parse("{}", "network.json");
    ASSERT_TRUE(defaults.has_value());
    EXPECT_TRUE(defaults->At(0).reachable);
    EXPECT_TRUE(defaults->At(0).answersPings);
}

TEST(DevelopmentNetwork, ADamagedFileLogsOneErrorAndLeavesTheSystemsNetwork)
{
    // In turn: no JSON, a root that is no object, a wrong type, changes that are no list, a
    // missing time, a negative time, and a number for a flag.
    for (const char* text :
        {"not json", "[1]", R"({"reachable":"no"})", R"({"changes":{}})", R"({"changes":[{"reachable":true}]})",
            R"({"changes":[{"atSeconds":-1}]})", R"({"changes":[{"atSeconds":1,"answersPings":1}]})"}) {
        SCOPED_TRACE(text);
        // A new capture for each text starts the error count at zero.
        Engine::LogCapture log;
        EXPECT_FALSE(NetworkSettings::Parse(text, "sdk/network.json").has_value());
        EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1u);
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "sdk/network.json"));
    }

    const auto dir = std::filesystem::temp_directory_path() / ("skyhop_network_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "sdk");
    EXPECT_FALSE(Sdk::Network::InstallDevelopmentNetwork(dir)) << "no file: nothing installed";
    std::ofstream(dir / "sdk" / "network.json") << "{broken";
    EXPECT_FALSE(Sdk::Network::InstallDevelopmentNetwork(dir));
    std::ofstream(dir / "sdk" / "network.json") << R"({"reachable":false})";
    EXPECT_TRUE(Sdk::Network::InstallDevelopmentNetwork(dir));
    EXPECT_EQ(Engine::NetworkStatus::Reachability(), Engine::NetworkReachability::NotReachable);
    auto ping = Engine::NetworkStatus::StartPing("127.0.0.1");
    ping->IsDone();
    EXPECT_TRUE(ping->HasFailed()) << "no network: no answer";
    // The provider is process-wide, so it is removed before other tests run.
    Engine::NetworkStatus::SetProvider(nullptr);
    std::filesystem::remove_all(dir);
}
