#include "tools/level_check/level_set.h"

#include "engine/log.h"
#include "engine/resources.h"

#include <cmath>

namespace LevelCheck {

LevelSet ReadLevelSet(std::string_view settingsAsset)
{
    LevelSet set;
    std::optional<nlohmann::ordered_json> json;
    {
        Engine::LogCapture capture;
        json = Engine::Resources::LoadJson(settingsAsset);
        for (const Engine::LogLine& line : capture.Lines())
            if (line.level != Engine::LogLevel::Info) set.problems.push_back(line.message);
    }
    if (!json) {
        if (set.problems.empty()) set.problems.push_back("cannot read " + std::string(settingsAsset));
        return set;
    }
    auto levels = json->find("Levels");
    if (levels == json->end() || !levels->is_array()) {
        set.problems.push_back(std::string(settingsAsset) + ": \"Levels\" is not a list of layout paths");
    } else {
        for (const auto& entry : *levels) {
            if (entry.is_string())
                set.levels.push_back(entry.get<std::string>());
            else
                set.problems.push_back(std::string(settingsAsset) + ": a level entry is not a path: " + entry.dump());
        }
    }
    if (auto width = json->find("levelWidth"); width != json->end() && width->is_number()) {
        double value = width->get<double>();
        if (std::isfinite(value) && value > 0) set.levelWidth = static_cast<float>(value);
    }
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
