#pragma once
// The headless stage with a fresh data folder, for the game-services stand-in's tests. Log
// lines are captured and not echoed.

#include "fakes/headless_stage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

class SdkDataFolderTest : public TestFakes::HeadlessStage {
protected:
    SdkDataFolderTest()
        : HeadlessStage({.captureLog = true, .dataFolderPrefix = "skyhop_sdk"})
    {
    }
    void TearDown() override { CloseWorld(); }
    void WriteData(const std::string& relative, const std::string& text)
    {
        std::filesystem::create_directories((dataDir / relative).parent_path());
        std::ofstream(dataDir / relative, std::ios::binary) << text;
    }
    std::string ReadData(const std::string& relative) const
    {
        std::ifstream in(dataDir / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The files of the data folder whose paths (relative, "sdk/...") start with `prefix`, in
    // name order, as paths relative to the data folder.
    std::vector<std::string> SdkFilesStartingWith(const std::string& prefix) const
    {
        std::vector<std::string> found;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(dataDir / "sdk", ec)) {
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
        for (const auto& entry : std::filesystem::directory_iterator(dataDir / "sdk", ec))
            if (entry.path().filename().string().rfind(prefix, 0) == 0) ++count;
        return count;
    }
};
