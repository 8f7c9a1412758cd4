/*
 * Reads the level list and playfield width from the settings asset, then runs one checker over
 * each layout path. CheckLevelSet ignores set.levelWidth and set.problems, so the width has to go
 * through ReachFor into the checker beforehand, and the caller has to look at the problems itself.
 */
#include "tools/level_check/level_set.h"

#include "engine/field_reader.h"

#include <limits>
#include <optional>
#include <string>

namespace LevelCheck {

LevelSet ReadLevelSet(std::string_view settingsAsset)
{
    // The game's reader with the game's policy; its lines become the set's problems.
    static const auto fields = Engine::Json::Fields<LevelSet>()
                                   .Add("Levels", &LevelSet::levels)
                                   .Add("levelWidth", &LevelSet::levelWidth,
                                       Engine::Json::Range<float>{1e-3f, std::numeric_limits<float>::max()});
    Engine::Json::Reader reader("", std::string(settingsAsset));
    reader.SetGathering(true);
    LevelSet set;
    if (std::optional<Engine::Json::Value> json = reader.LoadObject(settingsAsset)) {
        fields.Read(*json, set, reader);
        if (!json->contains("Levels")) reader.RefuseField("Levels", "a list of layout paths");
    }
    // rfind with position 0 matches only at the very start, so a line that already opens with the
    // file name stays as it is and any other gets the name put in front.
    for (const std::string& line : reader.Gathered())
        set.problems.push_back(line.rfind(reader.File(), 0) == 0 ? line : reader.File() + ": " + line);
    return set;
}

HeroReach ReachFor(const LevelSet& set) { return ReachFor(set, HeroReach::FromGame()); }

HeroReach ReachFor(const LevelSet& set, HeroReach reach)
{
    if (set.levelWidth > 0) reach.levelWidth = set.levelWidth;
    return reach;
}

std::vector<LevelReport> CheckLevelSet(const LevelSet& set, const LevelChecker& checker)
{
    std::vector<LevelReport> reports;
    reports.reserve(set.levels.size());
    for (const std::string& path : set.levels) reports.push_back(checker.CheckAsset(path));
    return reports;
}

}  // namespace LevelCheck
