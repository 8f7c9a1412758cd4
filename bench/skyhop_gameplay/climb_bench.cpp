/*
 * Measures the climb in two ways: the cost of a frame low down and high up, in a world booted
 * inside this process, and the heights the bot reaches in separate runs of the game executable.
 * The frame cost comes first, and its world is freed before the bot processes start, so the two do
 * not compete for the machine. Both results are printed only.
 */
#include "climb_bench.h"

#include "booted_game.h"

#include "game/climb_controller.h"
#include "game/level_generator.h"
#include "game/player.h"

#include "engine/game_object.h"
#include "engine/log.h"

#include <nlohmann/json.hpp>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

namespace {

constexpr int SEEDS = 10;
constexpr int AT_ONCE = 4;
// Counted in frames: 10 × 60 × 30 = 18000, at 30 frames a second.
constexpr int TEN_MINUTES = 10 * 60 * 30;

// Returns -1 when the game gives no readable summary or the summary has no height. Seeds run in
// parallel, so the seed is part of the folder name.
double BotHeight(int seed)
{
    auto dir = std::filesystem::temp_directory_path()
        / ("skyhop_bench_climb_" + std::to_string(seed) + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string command = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null '")
        + SKYHOP_BINARY_DIR + "/src/skyhop' --headless --autoplay --scene climb --seed " + std::to_string(seed)
        + " --frames " + std::to_string(TEN_MINUTES) + " --data-dir '" + dir.string() + "' 2>/dev/null";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        ::pclose(pipe);
    }
    // The result comes from the output alone, so the data folder can go before the text is parsed.
    std::filesystem::remove_all(dir);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    const std::size_t cut = out.find_last_of('\n');
    const nlohmann::json summary
        = nlohmann::json::parse(cut == std::string::npos ? out : out.substr(cut + 1), nullptr, false);
    return summary.is_object() ? summary.value("height", -1.0) : -1.0;
}

void BotMedian()
{
    std::vector<double> heights(SEEDS);
    // Ten seeds run as batches of 4, 4 and 2. Results are stored by seed, whichever process ends
    // first.
    for (int first = 0; first < SEEDS; first += AT_ONCE) {
        std::vector<std::future<double>> batch;
        for (int i = first; i < std::min(SEEDS, first + AT_ONCE); ++i)
            batch.push_back(std::async(std::launch::async, BotHeight, i + 1));
        for (std::size_t k = 0; k < batch.size(); ++k) heights[static_cast<std::size_t>(first) + k] = batch[k].get();
    }
    std::string each;
    for (int i = 0; i < SEEDS; ++i)
        each += " " + std::to_string(static_cast<int>(heights[static_cast<std::size_t>(i)]));
    std::vector<double> sorted = heights;
    std::sort(sorted.begin(), sorted.end());
    // The mean of the two middle values, sorted[4] and sorted[5] for ten seeds, which suits an
    // even SEEDS only. A failed run takes part as -1 and pulls the median down.
    const double median = (sorted[SEEDS / 2 - 1] + sorted[SEEDS / 2]) / 2;
    std::printf("climb, bot, 10 minutes, seeds 1-%d: median best height %.0f m (each:%s)\n", SEEDS, median, each.c_str());
}

struct FrameCost {
    double micros = 0;
    std::size_t queued = 0;
};

// The hero raised a metre a frame to `height`, then held there while frames are timed.
FrameCost CostAt(BootedGame& game, ClimbController& climb, float height)
{
    using Clock = std::chrono::steady_clock;
    Player* hero = climb.GetPlayer();
    // Climbing in steps gives the course a frame at each metre to build ahead and drop what is
    // behind. The loop starts at the height already reached, so a later call must ask for a
    // greater height.
    for (float y = hero->MaxHeight(); y < height; y += 1) {
        hero->GetTransform().SetPosition({0, y});
        game.Run(1);
    }
    constexpr int FRAMES = 300;
    double total = 0;
    for (int i = 0; i < FRAMES; ++i) {
        // Put back before every frame, outside the timed part, so that falling or jumping does not
        // carry the hero away from the height being measured.
        hero->GetTransform().SetPosition({0, height});
        const auto start = Clock::now();
        game.Run(1);
        total += std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    }
    LevelGenerator* course = climb.Generator();
    return {total / FRAMES, course ? course->QueuedObjects() : 0};
}

void FrameCostByHeight()
{
    BootedGame game;
    auto* climb = Engine::GameObject::Create("ClimbController")->AddComponent<ClimbController>();
    // The climb gets ten frames to set up its player and course. Both are checked next because
    // CostAt uses the player without a check.
    game.Run(10);
    if (!climb->GetPlayer() || !climb->Generator()) {
        std::printf("climb frame cost: the climb did not start\n");
        return;
    }
    // Low must come before high, as both calls share one climb and the hero is only ever raised.
    const FrameCost low = CostAt(game, *climb, 10);
    const FrameCost high = CostAt(game, *climb, 1000);
    std::printf("climb frame at 10 m: %.1f us, %zu course objects; at 1,000 m: %.1f us, %zu objects; ratio %.2f "
                "(goal: flat, <= 1.2)\n",
        low.micros, low.queued, high.micros, high.queued, low.micros > 0 ? high.micros / low.micros : 0.0);
}

}  // namespace

void RunClimbBenchmarks()
{
    FrameCostByHeight();
    BotMedian();
}
