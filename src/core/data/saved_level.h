#pragma once
// One authored layout: the level's starting progress and every placement, stored as a JSON
// asset: {"DefaultLevelStatus":{...},"LevelObjects":[{"Id":...,"Position":...,...},...]}.
//
// Reading is forgiving per entry: an entry with an unknown object id, coordinates that are not
// finite numbers, or a jump-point data string that is not valid logs one error naming the level
// and the entry, and is skipped; the rest of the level loads.

#include "core/data/jump_points.h"
#include "core/data/level_object_info.h"
#include "core/data/level_status.h"

#include "engine/log.h"
#include "engine/resources.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <optional>
#include <stdexcept>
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

// Defined here so that the settings reader, which reads layouts, needs no game library.

namespace SavedLevelDetail {

using Json = nlohmann::ordered_json;

// A finite float from a JSON number; throws with a reason otherwise.
inline float FiniteFloat(const Json& object, const char* key, float fallback)
{
    auto it = object.find(key);
    if (it == object.end()) return fallback;
    if (!it->is_number()) throw std::invalid_argument(std::string("coordinate ") + key + " is not a number");
    double value = it->get<double>();
    if (!std::isfinite(value) || std::fabs(value) > 3.4e38)
        throw std::invalid_argument(std::string("coordinate ") + key + " is not finite");
    return static_cast<float>(value);
}

inline LevelObjectInfo ReadEntry(const Json& entry)
{
    if (!entry.is_object()) throw std::invalid_argument("entry is not an object");
    LevelObjectInfo info;
    auto id = entry.find("Id");
    if (id == entry.end()) throw std::invalid_argument("entry has no object id");
    std::optional<LevelObjectId> kind;
    if (id->is_number_integer())
        kind = LevelObjectIdFromInt(id->get<long long>());
    else if (id->is_string())
        kind = ParseLevelObjectId(id->get<std::string>());
    if (!kind) throw std::invalid_argument("unknown object id " + id->dump());
    info.Id = *kind;

    if (auto p = entry.find("Position"); p != entry.end()) {
        if (!p->is_object()) throw std::invalid_argument("Position is not an object");
        info.Position = {FiniteFloat(*p, "x", 0), FiniteFloat(*p, "y", 0), FiniteFloat(*p, "z", 0)};
    }
    if (auto r = entry.find("Rotation"); r != entry.end()) {
        if (!r->is_object()) throw std::invalid_argument("Rotation is not an object");
        info.Rotation
            = {FiniteFloat(*r, "x", 0), FiniteFloat(*r, "y", 0), FiniteFloat(*r, "z", 0), FiniteFloat(*r, "w", 1)};
    }
    if (auto d = entry.find("Data"); d != entry.end() && !d->is_null()) {
        if (!d->is_string()) throw std::invalid_argument("Data is not a string");
        std::string data = d->get<std::string>();
        if (!data.empty()) {
            std::string why;
            if (!JumpPoints::Parse(data, &why)) throw std::invalid_argument("jump points are invalid (" + why + ")");
        }
        info.Data = std::move(data);
    }
    return info;
}

}  // namespace SavedLevelDetail

inline std::optional<SavedLevel> SavedLevel::FromJson(const nlohmann::ordered_json& json, std::string_view levelName)
{
    if (!json.is_object()) {
        Engine::Log::Error("[Level] {}: not a level layout", levelName);
        return std::nullopt;
    }
    SavedLevel level;
    level.Name = std::string(levelName);
    if (auto status = json.find("DefaultLevelStatus"); status != json.end()) {
        try {
            level.DefaultLevelStatus = status->get<LevelStatus>();
        } catch (const std::exception& e) {
            Engine::Log::Error(
                "[Level] {}: DefaultLevelStatus is damaged, a fresh one is used ({})", levelName, e.what());
        }
    }
    auto objects = json.find("LevelObjects");
    if (objects == json.end() || objects->is_null()) return level;
    if (!objects->is_array()) {
        Engine::Log::Error("[Level] {}: LevelObjects is not a list; the level has no objects", levelName);
        return level;
    }
    for (std::size_t i = 0; i < objects->size(); ++i) {
        try {
            level.LevelObjects.push_back(SavedLevelDetail::ReadEntry((*objects)[i]));
        } catch (const std::exception& e) {
            Engine::Log::Error("[Level] {}: entry {} skipped: {}", levelName, i, e.what());
        }
    }
    return level;
}

inline std::optional<SavedLevel> SavedLevel::Load(std::string_view assetPath)
{
    std::optional<nlohmann::ordered_json> json = Engine::Resources::LoadJson(assetPath);
    if (!json) return std::nullopt;
    return FromJson(*json, assetPath);
}

inline nlohmann::ordered_json SavedLevel::ToJson() const
{
    using Json = nlohmann::ordered_json;
    Json objects = Json::array();
    for (const LevelObjectInfo& info : LevelObjects) {
        Json entry;
        entry["Id"] = std::string(EnumName(info.Id));
        entry["Position"] = {{"x", info.Position.x}, {"y", info.Position.y}, {"z", info.Position.z}};
        entry["Rotation"]
            = {{"x", info.Rotation.x}, {"y", info.Rotation.y}, {"z", info.Rotation.z}, {"w", info.Rotation.w}};
        entry["Data"] = info.Data.value_or("");
        objects.push_back(std::move(entry));
    }
    Json j;
    j["DefaultLevelStatus"] = DefaultLevelStatus;
    j["LevelObjects"] = std::move(objects);
    return j;
}
