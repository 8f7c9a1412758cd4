#pragma once
// Checks one authored layout and measures how hard it is.
//
// The rules: the layout loads without a skipped entry; every id is a known kind and every
// coordinate a finite number; exactly one finish and three stars; every object, jump point and
// walking lane inside the playfield; no two objects overlapping (a walker's lane spans the whole
// width); enemy data only on the hopping kind; every platform, star and booster reachable from
// the start by fair jumps (HeroReach), and the finish's height too; nothing above the finish; no
// dead ends: from the ground and every lasting platform the hero reaches, lasting platforms alone
// lead on to the finish, so a missed breaking platform never strands it.
//
// The assumed object boxes (what the templates' shapes must match), in world units, centred on
// the placement: platforms of the three kinds 1.6 x 0.4, enemies 0.9 x 0.9, stars 0.7 x 0.7,
// boosters 0.8 x 0.8. EnemyNinja1 stands still; EnemyNinja2 walks from wall to wall, or hops
// when its data holds two or more jump points. The finish is a marker: only its height counts.

#include "tools/level_check/hero_reach.h"

#include "core/data/level_object_id.h"
#include "core/data/saved_level.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace LevelCheck {

struct Footprint {
    float halfWidth = 0;
    float halfHeight = 0;
};

// The box a kind occupies (zero for the finish and for ids outside the list).
Footprint FootprintOf(LevelObjectId id);

struct Problem {
    std::string rule;  // "load", "id", "coordinate", "finish", "stars", "width", "overlap", "data", "reach", "beyond",
                       // "deadend"
    std::string detail;  // what and where, for a person
};

struct LevelReport {
    std::string name;
    float length = 0;  // the finish's height
    int platforms = 0, broken = 0, trampolines = 0;
    int standingEnemies = 0, walkers = 0, hoppers = 0;
    int stars = 0;
    int bubbles = 0, jetpacks = 0, shurikens = 0;
    // Measured along the easiest route from the start to the finish.
    int routeJumps = 0;
    float meanGap = 0, maxGap = 0;        // rise between standing heights, per rising jump
    float meanLateral = 0;                // sideways shift per jump
    float meanEffort = 0, maxEffort = 0;  // share of a fair jump's height or reach used, 0..1
    std::string hardestJump;              // where maxEffort is spent, on the easiest route
    float hazardsPer100 = 0;              // enemies per 100 units of height
    float difficulty = 0;                 // 0 (a walk) to 100
    std::vector<Problem> problems;

    int Enemies() const { return standingEnemies + walkers + hoppers; }
    int Boosters() const { return bubbles + jetpacks + shurikens; }
    int Surfaces() const { return platforms + broken + trampolines; }
    bool Passed() const { return problems.empty(); }
    bool Has(std::string_view rule) const;
};

class LevelChecker {
public:
    explicit LevelChecker(HeroReach reach = {})
        : _reach(reach)
    {
    }

    // Reads the layout through SavedLevel::FromJson; every entry it skips is a "load" problem.
    LevelReport CheckJson(const nlohmann::ordered_json& json, std::string_view name) const;
    // Loads an asset (a path under the assets folder) and checks it.
    LevelReport CheckAsset(std::string_view assetPath) const;
    // Checks a layout already read.
    LevelReport Check(const SavedLevel& level) const;

    const HeroReach& Reach() const { return _reach; }

private:
    HeroReach _reach;
};

}  // namespace LevelCheck
