#pragma once
// The level tool's printout: one row per level with its length, counts and difficulty
// measures, then every problem found, level by level.

#include "tools/level_check/hero_reach.h"
#include "tools/level_check/level_checker.h"

#include <string>
#include <vector>

namespace LevelCheck {

// The jump model's numbers in one paragraph (jump height, reach, bottom line).
std::string DescribeReach(const HeroReach& reach);
// The table; rows are numbered from 1, as the player sees the levels.
std::string FormatTable(const std::vector<LevelReport>& reports);
// One line per problem, "level 3 [overlap] ...", or an empty string.
std::string FormatProblems(const std::vector<LevelReport>& reports);

}  // namespace LevelCheck
