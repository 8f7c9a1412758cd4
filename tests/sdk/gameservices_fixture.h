#pragma once
// A world on a manual clock with a fresh data folder, for the game-services stand-in's tests.
// Log lines are captured and not echoed.

#include "engine/data_folder.h"
#include "engine/log.h"
#include "engine/scene_manager.h"
#include "engine/templates.h"
#include "engine/time.h"
#include "engine/world.h"
#include "fakes/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

class SdkDataFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Engine::Log::SetEcho(false);
        clock = std::make_shared<Engine::ManualClock>();
        Engine::Time::SetSource(clock);
        Engine::Time::Reset();
        dataFolder = SkyhopTest::UniqueTempPath("skyhop_sdk");
        std::filesystem::remove_all(dataFolder);
        std::filesystem::create_directories(dataFolder);
        Engine::DataFolder::SetPath(dataFolder);
        world = std::make_unique<Engine::World>();
        log = std::make_unique<Engine::LogCapture>();
    }
    void TearDown() override
    {
        log.reset();
        world.reset();
        Engine::SceneManager::Clear();
        Engine::Templates::Clear();
        Engine::Time::SetSource(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dataFolder, ec);
        Engine::Log::SetEcho(true);
    }
    void Step(int frames = 1, double dt = 1.0 / 30)
    {
        for (int i = 0; i < frames; ++i) {
            clock->Advance(dt);
            world->RunFrame(dt);
        }
    }
    void WriteData(const std::string& relative, const std::string& text)
    {
        std::filesystem::create_directories((dataFolder / relative).parent_path());
        std::ofstream(dataFolder / relative, std::ios::binary) << text;
    }
    std::string ReadData(const std::string& relative) const
    {
        std::ifstream in(dataFolder / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The files of the data folder whose paths (relative, "sdk/...") start with `prefix`, in
    // name order, as paths relative to the data folder.
    std::vector<std::string> SdkFilesStartingWith(const std::string& prefix) const
    {
        std::vector<std::string> found;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(dataFolder / "sdk", ec)) {
            std::string relative = "sdk/" + entry.path().filename().string();
            if (relative.rfind(prefix, 0) == 0) found.push_back(relative);
        }
        std::sort(found.begin(), found.end());
        return found;
    }
    // Files in the data folder's sdk/ whose names start with `prefix`.
    int CountSdkFiles(const std::string& prefix) const
    {
        int count = 0;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(dataFolder / "sdk", ec))
            if (entry.path().filename().string().rfind(prefix, 0) == 0) ++count;
        return count;
    }

    std::shared_ptr<Engine::ManualClock> clock;
    std::unique_ptr<Engine::World> world;
    std::unique_ptr<Engine::LogCapture> log;
    std::filesystem::path dataFolder;
};
