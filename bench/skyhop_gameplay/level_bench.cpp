/*
 * Measures level loading in two ways. First it builds the tallest authored level repeatedly inside
 * this process and times only the load call. Then it launches the real executable several times
 * with the bot playing, and gathers results from two places: the summary from the last line of
 * standard output, the timing and memory figures from the log on standard error. Each launch gets
 * an emptied data folder and the same seed, so the final hashes can be compared and the fastest
 * launch can stand for the speed.
 */
#include "level_bench.h"
#include "goals.h"

#include "booted_game.h"

#include "goals.h"

#include "core/data/level_objects_database.h"
#include "core/data/saved_level.h"
#include "game/gameplay_rig.h"
#include "game/level_controller.h"

#include "core/app.h"
#include "core/settings/game_settings.h"

#include "engine/random.h"
#include "engine/time.h"
#include "engine/world.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr double FRAME = 1.0 / 30;
constexpr int BUILDS = 40;
// Several runs serve two ends: the hashes are compared across them, and the fastest one gives the
// speed.
constexpr int BOT_RUNS = 3;

// Picks the layout with the highest finish, loads it once unmeasured, then times BUILDS further
// loads of it. The mean is held against the goal; the worst is only printed.
void BuildLongestLevel()
{
    BootedGame game;
    Core::Settings::GameSettings* settings = game.settings;
    if (!settings) {
        std::printf("level build: no game settings\n");
        return;
    }
    // The longest of the authored layouts, by the height of its finish.
    SavedLevel longest;
    // Below zero, so that a finish at height 0 still counts. A layout without a finish object
    // cannot be chosen.
    float longestHeight = -1;
    for (int i = 1; i <= 30; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "levels/level_%02d.json", i);
        std::optional<SavedLevel> level = SavedLevel::Load(name);
        if (!level) continue;
        for (const LevelObjectInfo& info : level->LevelObjects)
            if (info.Id == LevelObjectId::Finish && info.Position.y > longestHeight) {
                longestHeight = info.Position.y;
                longest = *level;
            }
    }
    // A catalogue that fails to load leaves the one already in the settings, if any; the benchmark
    // gives up only when there is neither.
    if (auto database = LevelObjectsDatabase::Load("templates/level_objects_database.json"))
        settings->ObjectsDatabase = std::make_shared<LevelObjectsDatabase>(std::move(*database));
    if (!settings->ObjectsDatabase) {
        std::printf("level build: no object catalogue\n");
        return;
    }
    GameplayRig rig = GameplayRig::Build();
    settings->ObjectsDatabase->Validate();
    settings->Levels = {longest};
    rig.level->LoadLevel(0);  // first use: the catalogue and the pictures
    game.Run(1);
    double total = 0, worst = 0;
    for (int i = 0; i < BUILDS; ++i) {
        // Only the load call lies between the clock reads; the frame that frees the previous level
        // runs after the time is taken.
        auto start = Clock::now();
        rig.level->LoadLevel(0);
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        total += ms;
        worst = std::max(worst, ms);
        game.Run(1);  // the old level is freed at the end of a frame
    }
    std::printf("level build (%s, %zu objects, finish at %.1f): %.2f ms mean, %.2f ms worst (goal <= 5 ms)\n",
        longest.Name.c_str(), longest.LevelObjects.size(), longestHeight, total / BUILDS, worst);
    Goals::AtMost("level build, mean", total / BUILDS, 5, "ms");
    game.Close();
}

// What one launch of the executable yields. The defaults mark what could not be read: an empty
// timing line and a peak of -1.
struct BotRun {
    double seconds = 0;
    nlohmann::json summary;
    std::string timing;         // the referee's play-timing line, from the run's log
    double peakMegabytes = -1;  // peak resident memory, from the run's --stats line
};

// The referee's "[Autoplay] Play timing: …" line without its prefix, or empty.
std::string PlayTimingLine(const std::filesystem::path& log)
{
    std::ifstream in(log);
    const std::string marker = "[Autoplay] Play timing: ";
    for (std::string line; std::getline(in, line);) {
        std::size_t at = line.find(marker);
        if (at != std::string::npos) return line.substr(at + marker.size());
    }
    return {};
}

// The peak resident memory the run's --stats line reports, or -1.
double PeakMegabytes(const std::filesystem::path& log)
{
    std::ifstream in(log);
    const std::string marker = "[Runtime] Peak memory: ";
    for (std::string line; std::getline(in, line);) {
        std::size_t at = line.find(marker);
        if (at != std::string::npos) return std::atof(line.c_str() + at + marker.size());
    }
    return -1;
}

// Runs the executable through the shell and waits for it to end. The level counts from 0; attempt
// only names the data folder, so it does not affect play.
BotRun PlayWithTheBot(int level, int attempt)
{
    BotRun result;
    auto dir = std::filesystem::temp_directory_path() / ("skyhop_bench_bot_" + std::to_string(attempt));
    // Saved data left by an interrupted run would change the starting state, so the folder is
    // emptied first.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The dummy and null drivers let the run go without a display or sound card. Standard error
    // goes to a file, so the pipe carries standard output alone.
    std::string command = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null '")
        + SKYHOP_BINARY_DIR + "/src/skyhop' --headless --autoplay --seed 1 --level " + std::to_string(level)
        + " --stats --data-dir '" + dir.string() + "' 2>'" + (dir / "log.txt").string() + "'";
    auto start = Clock::now();
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    if (pipe) {
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        ::pclose(pipe);
    }
    // Read after pclose, which waits for the process to exit, so start-up and shutdown are both
    // included.
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    while (!out.empty() && out.back() == '\n') out.pop_back();
    // The summary is the last line. Trailing newlines are stripped above, otherwise the text after
    // the last newline would be empty. Output of a single line has no newline left and is parsed
    // whole.
    std::size_t cut = out.find_last_of('\n');
    // With exceptions off, bad or empty output gives a discarded value, which BotSpeed checks for;
    // this also covers a pipe that did not open.
    result.summary = nlohmann::json::parse(cut == std::string::npos ? out : out.substr(cut + 1), nullptr, false);
    result.timing = PlayTimingLine(dir / "log.txt");
    result.peakMegabytes = PeakMegabytes(dir / "log.txt");
    // Deletes the log too, so both readers above must run first.
    std::filesystem::remove_all(dir);
    return result;
}

void BotSpeed()
{
    const char* chosen = std::getenv("SKYHOP_BENCH_LEVEL");
    // Counts from 0, as the executable's --level does here, while the printed text adds 1: the
    // default 29 appears as level 30. SKYHOP_BENCH_LEVEL is read the same way.
    const int level = chosen ? std::atoi(chosen) : 29;
    std::vector<BotRun> runs;
    for (int i = 0; i < BOT_RUNS; ++i) runs.push_back(PlayWithTheBot(level, i));
    bool sameHash = true;
    for (const BotRun& r : runs) {
        // Checked before any field is read, because indexing a value that is not an object throws.
        if (r.summary.is_discarded() || !r.summary.is_object()) {
            std::printf("bot run of level %d: no summary line\n", level + 1);
            Goals::Unmeasured("bot runs with a summary line", "no bot run printed its summary line");
            return;
        }
        // Comparing each run with the first is enough to show that all are equal.
        sameHash = sameHash && r.summary["hash"] == runs.front().summary["hash"];
    }
    // Other work on the machine can only add to a run's time, so the fastest run is the least
    // disturbed one.
    const BotRun* fastest = &runs.front();
    for (const BotRun& r : runs)
        if (r.seconds < fastest->seconds) fastest = &r;
    const double best = fastest->seconds;
    const int frames = runs.front().summary["frames"].get<int>();
    // For example, 9000 frames are 300 s of play; finished in 1 s, that is 300 times real time and
    // just meets the goal.
    const double played = frames * FRAME;
    std::printf("bot plays level %d headless: %s after %d frames (%.1f s of play) in %.2f s from launch\n", level + 1,
        runs.front().summary["outcome"].get<std::string>().c_str(), frames, played, best);
    Goals::AtLeast("bot headless from launch / real time", best > 0 ? played / best : 0.0, 300, "x",
        fmt::format("level {}: {:.1f} s of play in {:.2f} s, start-up included", level + 1, played, best));
    // Starts at 0, so runs that reported -1 drop out; if it is still 0 afterwards, no run gave a
    // figure.
    double peak = 0;
    for (const BotRun& r : runs) peak = std::max(peak, r.peakMegabytes);
    if (peak > 0)
        Goals::AtMost("peak RSS headless", peak, 40, "MB", fmt::format("the bot playing level {}", level + 1));
    else
        Goals::Unmeasured("peak RSS headless", "no peak memory line in the log");
    // The whole process above includes start-up and the launch dialogs; the referee's own
    // timing covers the level alone, from the logo's fade to the end of the run.
    std::printf("in the level: %s\n", fastest->timing.empty() ? "no timing line in the log" : fastest->timing.c_str());
    std::printf("same final hash on all %d runs: %s (%s)\n", BOT_RUNS, sameHash ? "yes" : "NO",
        runs.front().summary["hash"].get<std::string>().c_str());
}

}  // namespace

void RunLevelBenchmarks()
{
    BuildLongestLevel();
    BotSpeed();
}
