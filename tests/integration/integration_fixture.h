#pragma once
// The headless stage with a temporary data folder and a fake network, for the integration
// layer's tests.

#include "engine/fake_network_provider.h"
#include "engine/network_status.h"
#include "engine/time.h"
#include "fakes/headless_stage.h"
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

class IntegrationTest : public TestFakes::HeadlessStage {
protected:
    IntegrationTest()
        : HeadlessStage({.dataFolderPrefix = "skyhop_integration"})
    {
    }
    void SetUp() override
    {
        auto fake = std::make_unique<Engine::FakeNetworkProvider>();
        network = fake.get();
        previousNetwork = Engine::NetworkStatus::SetProvider(std::move(fake));
    }
    void TearDown() override
    {
        CloseWorld();
        Orbel::Client::Integration::Runtime::Analytics::AppMetricaExt::Shutdown();
        Sdk::AppsFlyer::AppsFlyer::Shutdown();
        Orbel::Client::Integration::Runtime::Utils::AppTrackingTransparency::SetPlatform(nullptr);
        Engine::NetworkStatus::SetProvider(std::move(previousNetwork));
    }
    // Runs frames of `dt` (the last one shorter) until game time has reached `time`.
    void RunUntil(double time, double dt = 0.1)
    {
        while (Engine::Time::TimeAsDouble() + 1e-9 < time)
            RunFrames(1, std::min(dt, time - Engine::Time::TimeAsDouble()));
    }

    // Every JSON line of a file in the data folder.
    std::vector<nlohmann::ordered_json> ReadLines(const std::string& relative) const
    {
        std::vector<nlohmann::ordered_json> lines;
        std::ifstream in(dataDir / relative);
        std::string line;
        while (std::getline(in, line))
            if (!line.empty()) lines.push_back(nlohmann::ordered_json::parse(line));
        return lines;
    }

    Engine::FakeNetworkProvider* network = nullptr;
    std::unique_ptr<Engine::INetworkProvider> previousNetwork;
};
