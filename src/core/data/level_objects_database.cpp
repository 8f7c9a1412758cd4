/*
 * Builds the map from kind to template name by asking a reader for the kind of each listed
 * template. The first lookup triggers this, and later ones reuse the map.
 */
#include "core/data/level_objects_database.h"

#include "core/composite_format.h"

#include "engine/log.h"
#include "engine/resources.h"

#include <stdexcept>

void LevelObjectsDatabase::Validate()
{
    LevelObjectsDictionary.clear();
    for (const std::string& templateName : LevelObjects) {
        // The catalogue's own reader takes precedence over the shared default.
        const TemplateIdReader& read = ReadTemplateId ? ReadTemplateId : DefaultTemplateIdReader;
        if (!read) {
            Engine::Log::Error(
                "[LevelObjectsDatabase] No reader of template kinds is installed; '{}' is skipped", templateName);
            continue;
        }
        std::optional<LevelObjectId> id = read(templateName);
        if (!id) continue;
        if (LevelObjectsDictionary.contains(*id)) {
            Engine::Log::Write(Engine::LogLevel::Error,
                Core::Format("Level Object with id {0} already exists in Level Objects Database.", *id));
            continue;
        }
        LevelObjectsDictionary.emplace(*id, templateName);
    }
    // Set even when entries were skipped, so lookups do not retry them; after a change to the list
    // or the reader, Validate must be called again.
    _validated = true;
}

const std::string& LevelObjectsDatabase::GetLevelObject(LevelObjectId id)
{
    if (!_validated) Validate();
    auto it = LevelObjectsDictionary.find(id);
    if (it == LevelObjectsDictionary.end())
        throw std::out_of_range(Core::Format("The given key '{0}' was not present in the dictionary.", id));
    return it->second;
}
