#pragma once
// One authored layout: the level's starting progress and every placement, stored as a JSON
// asset: {"DefaultLevelStatus":{...},"LevelObjects":[{"Id":...,"Position":...,...},...]}.
//
// Reading goes through the field reader and is forgiving per entry: an entry with an unknown
// object id, coordinates that are not finite numbers, or a jump-point data string that is not
// valid logs one error naming the level, the entry and the field, and is skipped whole; the
// rest of the level loads.

#include "core/data/jump_points.h"
#include "core/data/level_object_info.h"
#include "core/data/level_status.h"

#include "engine/field_reader.h"
#include "engine/json_record.h"
#include "engine/log.h"
#include "engine/resources.h"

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

// Defined here so that the settings reader, which reads layouts, needs no game library.
namespace SavedLevelDetail {

using Json = nlohmann::ordered_json;
using Engine::Json::Fields;
using Engine::Json::Parser;

// The fields of one placement. Read through a gathering reader: a placement with any refused
// field is skipped whole, with one line that names the level, the entry and the field.
inline const Fields<LevelObjectInfo>& EntryFields()
{
    using V = LevelObjectInfo::Vector3;
    using Q = LevelObjectInfo::Quaternion;
    static const auto position = Fields<V>().Add("x", &V::x).Add("y", &V::y).Add("z", &V::z);
    static const auto rotation = Fields<Q>().Add("x", &Q::x).Add("y", &Q::y).Add("z", &Q::z).Add("w", &Q::w);
    static const auto fields
        = Fields<LevelObjectInfo>()
              .Add("Id", &LevelObjectInfo::Id,
                  Parser<LevelObjectId>{[](const Json& id) -> std::optional<LevelObjectId> {
                                            if (id.is_number_integer())
                                                return LevelObjectIdFromInt(id.get<long long>());
                                            if (id.is_string()) return ParseLevelObjectId(id.get<std::string>());
                                            return std::nullopt;
                                        },
                      "a known object id, by name or number",
                      [](const LevelObjectId& id) { return Json(std::string(EnumName(id))); }})
              .Add("Position", &LevelObjectInfo::Position, position)
              .Add("Rotation", &LevelObjectInfo::Rotation, rotation)
              .Optional()
              .Add("Data", &LevelObjectInfo::Data,
                  Parser<std::optional<std::string>>{[](const Json& data) -> std::optional<std::optional<std::string>> {
                                                         if (!data.is_string()) return std::nullopt;
                                                         std::string text = data.get<std::string>();
                                                         if (!text.empty() && !JumpPoints::Parse(text))
                                                             return std::nullopt;
                                                         return std::optional<std::string>(std::move(text));
                                                     },
                      "jump points {\"Items\":[{\"x\":..,\"y\":..}]} of finite numbers, or empty",
                      [](const std::optional<std::string>& data) { return Json(data.value_or("")); }})
              .Optional();
    return fields;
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
    Engine::Json::Reader reader("[Level] ", std::string(levelName));
    if (auto status = json.find("DefaultLevelStatus"); status != json.end() && !status->is_null()) {
        if (status->is_object())
            Engine::Json::FieldsOf<LevelStatus>().Read(*status, level.DefaultLevelStatus, reader, "DefaultLevelStatus");
        else
            reader.RefuseField("DefaultLevelStatus", "an object");
    }
    auto objects = json.find("LevelObjects");
    if (objects == json.end() || objects->is_null()) return level;
    if (!objects->is_array()) {
        Engine::Log::Error("[Level] {}: LevelObjects is not a list; the level has no objects", levelName);
        return level;
    }
    reader.SetGathering(true);
    for (std::size_t i = 0; i < objects->size(); ++i) {
        const nlohmann::ordered_json& entry = (*objects)[i];
        reader.ClearGathered();
        LevelObjectInfo info;
        if (!entry.is_object())
            reader.RefuseField("LevelObjects[" + std::to_string(i) + "]", "an object");
        else if (!entry.contains("Id"))
            reader.RefuseField("Id", "a known object id, by name or number");
        else
            SavedLevelDetail::EntryFields().Read(entry, info, reader);
        if (reader.Gathered().empty()) {
            level.LevelObjects.push_back(std::move(info));
            continue;
        }
        std::string why;
        for (const std::string& line : reader.Gathered()) why += (why.empty() ? "" : "; ") + line;
        Engine::Log::Error("[Level] {}: entry {} skipped: {}", levelName, i, why);
    }
    return level;
}

inline std::optional<SavedLevel> SavedLevel::Load(std::string_view assetPath)
{
    Engine::Json::Reader reader("[Level] ", std::string(assetPath));
    std::optional<nlohmann::ordered_json> json = reader.LoadObject(assetPath);
    if (!json) return std::nullopt;
    return FromJson(*json, assetPath);
}

inline nlohmann::ordered_json SavedLevel::ToJson() const
{
    using Json = nlohmann::ordered_json;
    Json objects = Json::array();
    for (const LevelObjectInfo& info : LevelObjects) objects.push_back(SavedLevelDetail::EntryFields().Write(info));
    Json j;
    j["DefaultLevelStatus"] = Engine::Json::FieldsOf<LevelStatus>().Write(DefaultLevelStatus);
    j["LevelObjects"] = std::move(objects);
    return j;
}
