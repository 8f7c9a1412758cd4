#include "core/data/climb_best_height.h"

#include "core/services/i_preferences_service.h"
#include "core/services/preference_keys.h"

#include "engine/log.h"

#include <exception>
#include <string>
#include <variant>

namespace Data {

std::int32_t ReadClimbBestHeight(Core::Services::IPreferencesService& preferences)
{
    static bool reportedDamage = false;
    if (!preferences.HasKey(PreferenceKeys::CLIMB_BEST_HEIGHT)) return 0;
    Core::Services::PreferenceValue value;
    try {
        value = preferences.GetValue(PreferenceKeys::CLIMB_BEST_HEIGHT, std::int32_t{0});
    } catch (const std::exception&) {
        value = std::string();
    }
    const std::int32_t* number = std::get_if<std::int32_t>(&value);
    if (number && *number >= 0 && *number <= MAX_CLIMB_BEST_HEIGHT) return *number;
    if (!reportedDamage)
        Engine::Log::Error("[Climb] The stored best height is not a height from 0 to {} m; it counts as none",
            MAX_CLIMB_BEST_HEIGHT);
    reportedDamage = true;
    return 0;
}

}  // namespace Data
