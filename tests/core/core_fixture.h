#pragma once
// The headless stage for the framework's tests, with frames of 1/30 s. Log lines are captured
// and not echoed.

#include "core/app.h"
#include "fakes/headless_stage.h"
#include "fakes/temp_folder.h"

#include "engine/resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

class CoreTest : public TestFakes::HeadlessStage {
protected:
    explicit CoreTest(TestFakes::StageOptions options = {.captureLog = true})
        : HeadlessStage(std::move(options))
    {
    }
    void TearDown() override
    {
        CloseWorld();
        // The stage puts the assets root back.
        if (!assetsDir.empty()) std::filesystem::remove_all(assetsDir);
        ASSERT_EQ(Core::App::Instance, nullptr) << "the App must go with its world";
    }
    // A fresh assets folder for this test; files written with WriteAsset.
    void UseTemporaryAssets()
    {
        assetsDir = SkyhopTest::UniqueTempPath("skyhop_core");
        std::filesystem::remove_all(assetsDir);
        std::filesystem::create_directories(assetsDir / "settings");
        Engine::Resources::SetAssetsRoot(assetsDir);
    }
    void WriteAsset(const std::string& relative, const std::string& text)
    {
        std::filesystem::create_directories((assetsDir / relative).parent_path());
        std::ofstream(assetsDir / relative) << text;
    }

    std::filesystem::path assetsDir;
};
