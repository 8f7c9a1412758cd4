#pragma once
// The engine's harness flags: how a run is driven (window or headless, frame count, fixed step,
// seed, data folder, screenshots, scripted input). Not game configuration.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

struct HarnessOptions {
    bool headless = false;
    int frames = -1;     // stop after this many frames; -1 runs until quit
    double fixedDt = 0;  // fixed frame step in seconds; 0 uses real time (windowed)
    std::uint64_t seed = 0;
    bool hasSeed = false;
    std::filesystem::path dataDir;  // empty: the platform's default
    std::filesystem::path screenshot;
    int screenshotEvery = 0;
    std::filesystem::path screenshotDir;
    bool autoplay = false;
    bool stats = false;  // log the drawn frame times' percentiles at the end
    int level = -1;
    std::string lang;
    std::filesystem::path touchScript;
    std::string scene;  // a named development scene ("gallery", "endless", ...)
    bool simulateNotch = false;
    int width = 540;
    int height = 960;
    // --replay FILE: a recorded run to play back headless (the game reads it before the run).
    std::filesystem::path replay;
    // Set by a replay: the manual clock's start (UTC milliseconds and the local offset) and each
    // frame's step, frame 1 first; frames past the list take the fixed step.
    bool hasStartTime = false;
    std::int64_t startUtcMs = 0;
    int localOffsetSeconds = 0;
    std::vector<double> frameSteps;
};

struct HarnessParse {
    std::optional<HarnessOptions> options;  // empty on error or --help
    std::string message;                    // the error, or the usage text
    int exitCode = 0;                       // 2 for a bad flag, 0 for --help
    bool version = false;                   // --version: print the game's version and stop
};

class HarnessFlags {
public:
    static HarnessParse Parse(const std::vector<std::string>& args);
    static std::string Usage();
};

}  // namespace Engine
