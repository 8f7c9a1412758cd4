/*
 * Reads the stored best height and turns a missing, unreadable, wrongly typed or out-of-range
 * value into 0, so callers need no error handling of their own.
 */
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
    // Static, so it outlasts the call and is shared by all preference services: reading -5 twice
    // logs once, and a later -7 logs again.
    static std::string reportedDamage;
    if (!preferences.HasKey(PreferenceKeys::CLIMB_BEST_HEIGHT)) return 0;
    Core::Services::PreferenceValue value;
    try {
        value = preferences.GetValue(PreferenceKeys::CLIMB_BEST_HEIGHT, std::int32_t{0});
    } catch (const std::exception&) {
        // An empty string holds no integer, so a failed read takes the same path as a stored text.
        value = std::string();
    }
    const std::int32_t* number = std::get_if<std::int32_t>(&value);
    if (number && *number >= 0 && *number <= MAX_CLIMB_BEST_HEIGHT) return *number;
    std::string stored;
    if (number)
        stored = std::to_string(*number);
    else if (const float* real = std::get_if<float>(&value))
        stored = "the number " + std::to_string(*real);
    else
        stored = "a text";
    // Once for each damaged value, however often it is read.
    if (stored != reportedDamage)
        Engine::Log::Error("[Climb] The stored best height ({}) is not a whole number of metres from 0 to {}; it "
                           "counts as none",
            stored, MAX_CLIMB_BEST_HEIGHT);
    reportedDamage = stored;
    return 0;
}

}  // namespace Data
