/*
 * Maps each kind of level object to the template that builds it. Validate walks the list of
 * template names, asks each for its id, through the installed reader or by building a probe copy,
 * and fills the dictionary. GetLevelObject runs that pass on first use and then answers from the
 * dictionary.
 */
#include "game/level_objects_database.h"

#include "game/level_object.h"

#include "core/composite_format.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/templates.h"

#include <stdexcept>

namespace {

// The reader used when ReadTemplateId is not set; a failure is logged and gives no id.
std::optional<LevelObjectId> BuildAndReadId(const std::string& templateName)
{
    if (!Engine::Templates::Has(templateName)) {
        Engine::Log::Error("[LevelObjectsDatabase] Template '{}' does not exist", templateName);
        return std::nullopt;
    }
    Engine::GameObject* holder = Engine::GameObject::Create("LevelObjectsDatabaseProbe");
    // Must precede Instantiate, so that the copy's components do not wake while being probed.
    holder->SetActive(false);
    Engine::GameObject* object = Engine::Templates::Instantiate(templateName, holder);
    std::optional<LevelObjectId> id;
    if (object) {
        if (const auto* levelObject = object->GetComponent<LevelObject>())
            id = levelObject->Id();
        else
            Engine::Log::Error("[LevelObjectsDatabase] Template '{}' has no LevelObject", templateName);
    }
    Engine::GameObject::Destroy(holder);
    return id;
}

}  // namespace

void LevelObjectsDatabase::Validate()
{
    // Starting from empty makes a repeated call rebuild the map, which ends references
    // GetLevelObject gave out earlier.
    LevelObjectsDictionary.clear();
    for (const std::string& templateName : LevelObjects) {
        std::optional<LevelObjectId> id = ReadTemplateId ? ReadTemplateId(templateName) : BuildAndReadId(templateName);
        if (!id) continue;
        // The first template listed for a kind wins; a later one is reported and skipped.
        if (LevelObjectsDictionary.contains(*id)) {
            Engine::Log::Write(Engine::LogLevel::Error,
                Core::Format("Level Object with id {0} already exists in Level Objects Database.", *id));
            continue;
        }
        LevelObjectsDictionary.emplace(*id, templateName);
    }
    _validated = true;
}

const std::string& LevelObjectsDatabase::GetLevelObject(LevelObjectId id)
{
    // Names added to the list after this first pass are not seen until Validate is called again.
    if (!_validated) Validate();
    auto it = LevelObjectsDictionary.find(id);
    if (it == LevelObjectsDictionary.end())
        throw std::out_of_range(Core::Format("The given key '{0}' was not present in the dictionary.", id));
    return it->second;
}
