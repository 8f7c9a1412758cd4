/*
 * Passes both operations to Engine::DataFolder with the folder from Path(), so that copies are
 * looked for where they are written.
 */
#include "core/services/damaged_preference_copy.h"

#include "engine/data_folder.h"

namespace Core::Services {

std::vector<std::filesystem::path> DamagedPreferenceCopy::Copies(std::string_view key)
{
    return Engine::DataFolder::DamagedTextCopies(Engine::DataFolder::Path(), key);
}

std::optional<std::filesystem::path> DamagedPreferenceCopy::Keep(std::string_view key, std::string_view text)
{
    return Engine::DataFolder::KeepDamagedText(Engine::DataFolder::Path(), key, text);
}

}  // namespace Core::Services
