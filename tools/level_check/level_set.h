#pragma once
// The authored level list as the game reads it: the layout paths of GameSettings.Levels and the
// playfield width, from the game settings asset. Each layout is then checked on its own.

#include "tools/level_check/hero_reach.h"
#include "tools/level_check/level_checker.h"

#include <string>
#include <string_view>
#include <vector>

namespace LevelCheck {

inline constexpr std::string_view GAME_SETTINGS_ASSET = "settings/game_settings.json";

struct LevelSet {
    std::vector<std::string> levels;  // asset paths, in play order
    float levelWidth = 0;             // as authored; 0 when the asset leaves it unset
    std::vector<std::string> problems;
};

// Reads the list from the settings asset (a path under the assets folder).
LevelSet ReadLevelSet(std::string_view settingsAsset = GAME_SETTINGS_ASSET);

// The playfield the checks use: the authored width when there is one, else the model's own;
// the hero is the game's (HeroReach::FromGame) unless given.
HeroReach ReachFor(const LevelSet& set);
HeroReach ReachFor(const LevelSet& set, HeroReach reach);

// Checks every level of the list, in order.
std::vector<LevelReport> CheckLevelSet(const LevelSet& set, const LevelChecker& checker);

}  // namespace LevelCheck
