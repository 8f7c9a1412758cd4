#pragma once
// A world on a manual clock with a temporary data folder and a fake network, for the integration
// layer's tests. Step() advances the clock and runs frames.

#include "engine/data_folder.h"
#include "engine/fake_network_provider.h"
#include "engine/log.h"
#include "engine/network_status.h"
#include "engine/time.h"
#include "engine/world.h"
#include "fakes/temp_folder.h"
#include "integration/analytics/app_metrica_ext.h"
#include "integration/utils/app_tracking_transparency.h"
#include "sdk/appsflyer/apps_flyer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class IntegrationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Engine::Log::SetEcho(false);
        clock = std::make_shared<Engine::ManualClock>();
        Engine::Time::SetSource(clock);
        Engine::Time::Reset();
        dataFolder = SkyhopTest::UniqueTempPath("skyhop_integration");
        std::filesystem::create_directories(dataFolder);
        Engine::DataFolder::SetPath(dataFolder);
        auto fake = std::make_unique<Engine::FakeNetworkProvider>();
        network = fake.get();
        previousNetwork = Engine::NetworkStatus::SetProvider(std::move(fake));
        world = std::make_unique<Engine::World>();
    }
    void TearDown() override
    {
        world.reset();
        Orbel::Client::Integration::Runtime::Analytics::AppMetricaExt::Shutdown();
        Sdk::AppsFlyer::AppsFlyer::Shutdown();
        Orbel::Client::Integration::Runtime::Utils::AppTrackingTransparency::SetPlatform(nullptr);
        Engine::NetworkStatus::SetProvider(std::move(previousNetwork));
        Engine::Time::SetSource(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dataFolder, ec);
        Engine::Log::SetEcho(true);
    }
    // Runs `frames` frames of `dt` seconds each.
    void Step(double dt = 1.0 / 30, int frames = 1)
    {
        for (int i = 0; i < frames; ++i) {
            clock->Advance(dt);
            world->RunFrame(dt);
        }
    }
    // Runs frames of `dt` until game time has reached `time`.
    void RunUntil(double time, double dt = 0.1)
    {
        while (Engine::Time::timeAsDouble() + 1e-9 < time) Step(std::min(dt, time - Engine::Time::timeAsDouble()));
    }

    // Every JSON line of a file in the data folder.
    std::vector<nlohmann::ordered_json> ReadLines(const std::string& relative) const
    {
        std::vector<nlohmann::ordered_json> lines;
        std::ifstream in(dataFolder / relative);
        std::string line;
        while (std::getline(in, line))
            if (!line.empty()) lines.push_back(nlohmann::ordered_json::parse(line));
        return lines;
    }

    std::shared_ptr<Engine::ManualClock> clock;
    std::unique_ptr<Engine::World> world;
    std::filesystem::path dataFolder;
    Engine::FakeNetworkProvider* network = nullptr;
    std::unique_ptr<Engine::INetworkProvider> previousNetwork;
};
