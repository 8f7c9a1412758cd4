#pragma once
// The catalogue of level object templates, one per kind, stored as a JSON asset listing
// template names: {"LevelObjects":["Platform","PlatformBroken",...]}. Each template's kind is
// the id of the LevelObject component it builds.

#include "core/data/level_object_id.h"

#include "engine/field_reader.h"
#include "engine/log.h"
#include "engine/resources.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class LevelObjectsDatabase {
public:
    // Reads the kind a template builds. The gameplay installs the default one with its
    // templates (it builds the template under an inactive holder, reads its level object's id
    // and destroys it again); a catalogue may carry its own.
    using TemplateIdReader = std::function<std::optional<LevelObjectId>(const std::string& templateName)>;
    static inline TemplateIdReader DefaultTemplateIdReader;

    static std::optional<LevelObjectsDatabase> FromJson(const nlohmann::ordered_json& json, std::string_view name);
    static std::optional<LevelObjectsDatabase> Load(std::string_view assetPath);

    // The template for `id`. Throws std::out_of_range when the catalogue has no such kind.
    const std::string& GetLevelObject(LevelObjectId id);
    // Rebuilds LevelObjectsDictionary from LevelObjects: the first template of each id wins,
    // each later one logs "Level Object with id {0} already exists in Level Objects Database."
    void Validate();

    std::vector<std::string> LevelObjects;                        // authored template names
    std::map<LevelObjectId, std::string> LevelObjectsDictionary;  // built by Validate
    TemplateIdReader ReadTemplateId;                              // empty: DefaultTemplateIdReader

private:
    bool _validated = false;
};

// The readers are defined here so that the settings reader needs no game library.

inline std::optional<LevelObjectsDatabase> LevelObjectsDatabase::FromJson(
    const nlohmann::ordered_json& json, std::string_view name)
{
    static const auto fields
        = Engine::Json::Fields<LevelObjectsDatabase>().Add("LevelObjects", &LevelObjectsDatabase::LevelObjects);
    Engine::Json::Reader reader("[LevelObjectsDatabase] ", std::string(name));
    if (!json.is_object()) {
        reader.RefuseFile("not a JSON object");
        return std::nullopt;
    }
    LevelObjectsDatabase database;
    fields.Read(json, database, reader);
    return database;
}

inline std::optional<LevelObjectsDatabase> LevelObjectsDatabase::Load(std::string_view assetPath)
{
    Engine::Json::Reader reader("[LevelObjectsDatabase] ", std::string(assetPath));
    std::optional<nlohmann::ordered_json> json = reader.LoadObject(assetPath);
    if (!json) return std::nullopt;
    return FromJson(*json, assetPath);
}
