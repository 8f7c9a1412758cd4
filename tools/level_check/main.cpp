// level_check: checks every level listed in the game settings and prints a table of their
// lengths, counts and difficulty measures. Exits with 1 when any level breaks a rule, 2 when
// the list itself cannot be read.
//
//   level_check [--assets DIR] [--jump-height H] [--gravity G] [--speed S] [--verbose]
//               [--chart FILE.svg [--wins FILE.json]]
//
// --chart also draws the table as a chart: score, length and enemies by level, beside the bot's
// wins over ten seeds that the bot benchmark (scripts/bench) writes to bot_wins.json.
// The hero is the game's own (its template and settings); the three numbers try another.
// --verbose also names each level's hardest jump on its easiest route.

#include "tools/level_check/level_chart.h"
#include "tools/level_check/level_set.h"
#include "tools/level_check/level_table.h"

#include "engine/log.h"
#include "engine/resources.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace {

bool ReadNumber(int argc, char** argv, int& i, float& value)
{
    if (i + 1 >= argc) return false;
    char* end = nullptr;
    float parsed = std::strtof(argv[i + 1], &end);
    if (!end || *end != '\0' || !(parsed > 0)) return false;
    value = parsed;
    ++i;
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    Engine::Log::SetEcho(false);
    Engine::Resources::SetAssetsRoot(LEVEL_CHECK_ASSETS);
    std::optional<float> jumpHeight, gravity, speed;
    std::string chart, winsFile;
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        bool ok = true;
        if (arg == "--assets" && i + 1 < argc)
            Engine::Resources::SetAssetsRoot(argv[++i]);
        else if (arg == "--chart" && i + 1 < argc)
            chart = argv[++i];
        else if (arg == "--wins" && i + 1 < argc)
            winsFile = argv[++i];
        else if (arg == "--verbose")
            verbose = true;
        else if (arg == "--jump-height")
            ok = ReadNumber(argc, argv, i, jumpHeight.emplace());
        else if (arg == "--gravity")
            ok = ReadNumber(argc, argv, i, gravity.emplace());
        else if (arg == "--speed")
            ok = ReadNumber(argc, argv, i, speed.emplace());
        else
            ok = false;
        if (!ok) {
            std::fprintf(stderr,
                "usage: level_check [--assets DIR] [--jump-height H] [--gravity G] [--speed S] [--verbose] "
                "[--chart FILE.svg [--wins FILE.json]]\n");
            return 2;
        }
    }

    LevelCheck::LevelSet set = LevelCheck::ReadLevelSet();
    for (const std::string& problem : set.problems) std::fprintf(stderr, "settings: %s\n", problem.c_str());
    if (set.levels.empty()) {
        std::fprintf(stderr, "settings: no levels are listed\n");
        return 2;
    }
    // The game's hero, bar what the command line tries instead.
    LevelCheck::HeroReach reach = LevelCheck::ReachFor(set);
    if (jumpHeight) reach.jumpHeight = *jumpHeight;
    if (gravity) reach.gravity = *gravity;
    if (speed) reach.horizontalSpeed = *speed;
    if (set.levelWidth <= 0)
        std::printf("The settings leave levelWidth unset; the checks use %.2f.\n", static_cast<double>(reach.levelWidth));
    std::printf("%s\n", LevelCheck::DescribeReach(reach).c_str());

    LevelCheck::LevelChecker checker(reach);
    std::vector<LevelCheck::LevelReport> reports = LevelCheck::CheckLevelSet(set, checker);
    std::printf("%s", LevelCheck::FormatTable(reports).c_str());
    if (verbose) {
        std::printf("\nHardest jump of each level's easiest route:\n");
        for (std::size_t i = 0; i < reports.size(); ++i)
            std::printf("level %zu: effort %.2f %s\n", i + 1, static_cast<double>(reports[i].maxEffort),
                reports[i].hardestJump.c_str());
    }
    if (!chart.empty()) {
        std::optional<LevelCheck::BotWins> wins;
        if (!winsFile.empty()) {
            wins = LevelCheck::ReadBotWins(winsFile);
            if (!wins)
                std::fprintf(stderr, "%s: not a list of the bot's wins; the chart leaves them out\n", winsFile.c_str());
        }
        std::ofstream out(chart);
        out << LevelCheck::DrawChart(reports, wins);
        if (!out) {
            std::fprintf(stderr, "%s: cannot be written\n", chart.c_str());
            return 2;
        }
        std::printf("\nThe chart is in %s.\n", chart.c_str());
    }
    std::string problems = LevelCheck::FormatProblems(reports);
    if (!problems.empty()) std::printf("\n%s", problems.c_str());
    bool passed = set.problems.empty();
    for (const auto& r : reports) passed = passed && r.Passed();
    std::printf("\n%zu levels, %s\n", reports.size(), passed ? "all checks pass" : "CHECKS FAILED");
    return passed ? 0 : 1;
}
