/*
 * Runs the game executable in child processes with the bot playing, and judges each run by the
 * JSON summary on the last line of its output and by its log file. The endless course is played
 * first, on its own; the level table then plays its jobs in batches of parallel processes.
 * Outcomes are stored by job index, so the order in which processes finish does not affect the
 * table. Goals are printed beside the figures but do not change the exit code.
 */
#include "bot_bench.h"

#include <nlohmann/json.hpp>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int LEVELS = 30;
constexpr int SEEDS = 10;
constexpr int AT_ONCE = 4;

struct Run {
    nlohmann::json summary;
    std::string log;
};

// Blocks until the game exits. The name must differ between runs in progress at the same time,
// since it picks the data folder; the process id keeps two benchmark programs apart.
Run Play(const std::string& flags, const std::string& name)
{
    Run run;
    auto dir = std::filesystem::temp_directory_path() / ("skyhop_bench_" + name + "_" + std::to_string(::getpid()));
    // Clears what an earlier run with the same name and process id may have left, so the game
    // starts with an empty data folder.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::string command = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null '")
        + SKYHOP_BINARY_DIR + "/src/skyhop' --headless " + flags + " --data-dir '" + dir.string() + "' 2>/dev/null";
    std::string out;
    // Output is read to its end before the pipe is closed, so the game cannot stall on a full
    // pipe. If the process cannot be started, the output stays empty and the summary is not an
    // object.
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        ::pclose(pipe);
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    const std::size_t cut = out.find_last_of('\n');
    // Trailing newlines are gone by now, so the text after the last remaining one is the final
    // line. Parsing with exceptions off turns bad text into a discarded value, which callers
    // detect with is_object().
    run.summary = nlohmann::json::parse(cut == std::string::npos ? out : out.substr(cut + 1), nullptr, false);
    // The log has to be read before the folder is deleted below. A missing file leaves the text
    // empty.
    std::ifstream log(dir / "skyhop.log");
    std::stringstream text;
    text << log.rdbuf();
    run.log = text.str();
    std::filesystem::remove_all(dir);
    return run;
}

void LevelTable()
{
    struct Job {
        int level, seed;
    };
    std::vector<Job> jobs;
    for (int level = 0; level < LEVELS; ++level)
        for (int seed = 1; seed <= SEEDS; ++seed) jobs.push_back({level, seed});
    std::vector<std::string> outcomes(jobs.size());
    // The 300 jobs make 75 batches of four. A batch is collected in full before the next starts,
    // so no more than four games run at once.
    for (std::size_t first = 0; first < jobs.size(); first += AT_ONCE) {
        std::vector<std::future<Run>> batch;
        for (std::size_t i = first; i < std::min(jobs.size(), first + AT_ONCE); ++i)
            batch.push_back(std::async(std::launch::async, Play,
                "--autoplay --level " + std::to_string(jobs[i].level) + " --seed " + std::to_string(jobs[i].seed),
                "bot_" + std::to_string(i)));
        for (std::size_t k = 0; k < batch.size(); ++k) {
            Run run = batch[k].get();
            // A run without a readable summary gets a text other than "win", so the table counts
            // it as lost and names its seed.
            outcomes[first + k] = run.summary.is_object() ? run.summary.value("outcome", "?") : "no summary";
        }
    }
    std::printf("bot wins over seeds 1-%d, by level:\n", SEEDS);
    int total = 0;
    nlohmann::json wins = nlohmann::json::array();
    for (int level = 0; level < LEVELS; ++level) {
        int won = 0;
        std::string lost;
        for (int seed = 1; seed <= SEEDS; ++seed) {
            // Matches the order in which the jobs were listed: level 2 with seed 3 is at 2 × 10 +
            // 3 - 1 = 22.
            const std::string& outcome = outcomes[static_cast<std::size_t>(level * SEEDS + seed - 1)];
            if (outcome == "win")
                ++won;
            else
                lost += " seed " + std::to_string(seed) + ": " + outcome + ";";
        }
        total += won;
        wins.push_back(won);
        // Levels are numbered from 0 on the command line and in the array, but from 1 in the
        // printed table.
        std::printf("  level %2d: %2d/%d%s\n", level + 1, won, SEEDS, lost.c_str());
    }
    std::printf("bot wins in total: %d of %d (goal >= 297)\n", total, LEVELS * SEEDS);
    std::ofstream(std::string(SKYHOP_BINARY_DIR) + "/bot_wins.json")
        << nlohmann::json{{"seeds", SEEDS}, {"wins", wins}}.dump() << "\n";
}

void EndlessCourse()
{
    Run run = Play("--autoplay --scene endless --seed 1 --frames 18000", "endless");
    if (!run.summary.is_object()) {
        std::printf("endless course: no summary line\n");
        return;
    }
    // "[Autoplay] Endless minute N: height H, resident R MiB, M of E moving enemies seen moving"
    std::istringstream log(run.log);
    double first = 0, last = 0;
    int minutes = 0, moving = 0, enemies = 0;
    for (std::string line; std::getline(log, line);) {
        const std::size_t at = line.find("[Autoplay] Endless minute ");
        int minute = 0, m = 0, e = 0;
        double height = 0, resident = 0;
        // The search allows for a prefix before the tag. A line counts only if all five numbers
        // were read; others are skipped.
        if (at == std::string::npos
            || std::sscanf(line.c_str() + at, "[Autoplay] Endless minute %d: height %lf, resident %lf MiB, %d of %d",
                   &minute, &height, &resident, &m, &e)
                != 5)
            continue;
        // Memory after minute 1 is the baseline, and the last line read gives the end value. Enemy
        // counts are summed over the minutes.
        if (minute == 1) first = resident;
        last = resident;
        ++minutes;
        moving += m;
        enemies += e;
    }
    std::ifstream settingsFile(std::string(SKYHOP_SOURCE_DIR) + "/assets/settings/game_settings.json");
    const nlohmann::json settings = nlohmann::json::parse(settingsFile, nullptr, false);
    // The goal is in rows, so it is turned into height with the game's own platform gap. With the
    // fallback of 2.4, 300 rows are 720.
    const double gap = settings.is_object() ? settings.value("platformsGap", 2.4) : 2.4;
    std::printf("endless course, bot, 10 minutes: height %.2f (goal >= 300 rows = %.0f), resident %.1f MiB after the "
                "first minute and %.1f after the %dth (goal: flat), %d of %d moving enemies seen moving\n",
        run.summary.value("height", 0.0), 300 * gap, first, last, minutes, moving, enemies);
}

}  // namespace

void RunBotBenchmarks()
{
    EndlessCourse();
    LevelTable();
}
