#pragma once
// The difficulty table as a chart (SVG): for every level, numbered from 1, its score, its length
// and its enemies, and beside them how many of the bot's runs over a number of seeds won it, in
// four panels of bars that share the levels' axis.

#include "tools/level_check/level_checker.h"

#include <optional>
#include <string>
#include <vector>

namespace LevelCheck {

struct BotWins {
    int seeds = 0;
    std::vector<int> wins;  // by level
};

// Reads {"seeds": N, "wins": [...]} (what the bot benchmark writes); nothing when it cannot.
std::optional<BotWins> ReadBotWins(const std::string& path);

// The chart; without wins its last panel says so.
std::string DrawChart(const std::vector<LevelReport>& reports, const std::optional<BotWins>& wins);

}  // namespace LevelCheck
