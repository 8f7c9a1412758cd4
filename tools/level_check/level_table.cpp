/*
 * Renders the hero's reach and finished reports as text; nothing is checked here. FormatTable
 * gives a row per report and FormatProblems a line per problem, both numbering levels from 1 by
 * position, so they must get the same vector in the same order for the numbers to agree.
 */
#include "tools/level_check/level_table.h"

#include <fmt/format.h>

namespace LevelCheck {

std::string DescribeReach(const HeroReach& r)
{
    // Time to the top is take-off speed over gravity, as the climb loses speed evenly: 10 over 20
    // gives 0.500 s.
    std::string text = fmt::format(
        "Hero: jump {:.2f} (trampoline {:.2f}), gravity {:.2f}, steering {:.2f}/s, take-off speed {:.2f}/s, "
        "{:.3f} s to the top.\n",
        r.MaxRise(1), r.MaxRise(r.trampolineMultiplier), r.gravity, r.horizontalSpeed, r.TakeOffSpeed(1),
        r.TakeOffSpeed(1) / r.gravity);
    text += fmt::format("Fair jump: rise <= {:.2f} (trampoline {:.2f}); sideways reach {:.2f} at rise 0, {:.2f} at "
                        "rise 2, {:.2f} at rise {:.2f}.\n",
        r.FairRise(1), r.FairRise(r.trampolineMultiplier), r.SidewaysReach(0, 1), r.SidewaysReach(2, 1),
        r.SidewaysReach(r.FairRise(1), 1), r.FairRise(1));
    text += fmt::format("Playfield {:.2f} wide; bottom line {:.3f}; jetpack peak {:.2f} above its pickup.\n",
        r.levelWidth, r.bottomLine, r.JetpackPeak());
    return text;
}

std::string FormatTable(const std::vector<LevelReport>& reports)
{
    // These column widths repeat those of the row format below; change both together or the
    // headings drift. The result comes last and unpadded, so its length shifts nothing.
    std::string text = fmt::format("{:>5} {:>7} {:>5} {:>4} {:>5} {:>5} {:>5} {:>4} {:>5} {:>5} {:>8} {:>8} {:>7} "
                                   "{:>7} {:>6} {:>5}  {}\n",
        "level", "length", "plat", "brk", "tramp", "enemy", "star", "bst", "jumps", "gap", "gap max", "lateral",
        "haz/100", "effort", "e.max", "score", "result");
    for (std::size_t i = 0; i < reports.size(); ++i) {
        const LevelReport& r = reports[i];
        std::string result
            = r.Passed() ? "ok" : fmt::format("{} problem{}", r.problems.size(), r.problems.size() == 1 ? "" : "s");
        // The "plat" column shows Surfaces(), which already includes the next two: 10 platforms, 3
        // broken and 2 trampolines print as 15, 3, 2.
        text += fmt::format("{:>5} {:>7.1f} {:>5} {:>4} {:>5} {:>5} {:>5} {:>4} {:>5} {:>5.2f} {:>8.2f} {:>8.2f} "
                            "{:>7.1f} {:>7.2f} {:>6.2f} {:>5.0f}  {}\n",
            i + 1, r.length, r.Surfaces(), r.broken, r.trampolines, r.Enemies(), r.stars, r.Boosters(), r.routeJumps,
            r.meanGap, r.maxGap, r.meanLateral, r.hazardsPer100, r.meanEffort, r.maxEffort, r.difficulty, result);
    }
    return text;
}

std::string FormatProblems(const std::vector<LevelReport>& reports)
{
    // Stays empty when every report passed.
    std::string text;
    for (std::size_t i = 0; i < reports.size(); ++i)
        for (const Problem& p : reports[i].problems)
            text += fmt::format("level {} ({}) [{}] {}\n", i + 1, reports[i].name, p.rule, p.detail);
    return text;
}

}  // namespace LevelCheck
