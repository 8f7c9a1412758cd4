#pragma once
// One authored layout: the level's starting progress and every placement, stored as a JSON
// asset: {"DefaultLevelStatus":{...},"LevelObjects":[{"Id":...,"Position":...,...},...]}.
//
// Reading is forgiving per entry: an entry with an unknown object id, coordinates that are not
// finite numbers, or a jump-point data string that is not valid logs one error naming the level
// and the entry, and is skipped; the rest of the level loads.

#include "game/level_object_info.h"
#include "game/level_status.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class SavedLevel {
public:
    // A level from its JSON; `levelName` names it in error lines. Nothing (with one error line)
    // when the JSON is not a level at all.
    static std::optional<SavedLevel> FromJson(const nlohmann::ordered_json& json, std::string_view levelName);
    // A level from an asset path relative to the assets folder.
    static std::optional<SavedLevel> Load(std::string_view assetPath);
    nlohmann::ordered_json ToJson() const;

    std::string Name;  // the asset it came from (not stored in the file)
    LevelStatus DefaultLevelStatus;
    std::vector<LevelObjectInfo> LevelObjects;
};
