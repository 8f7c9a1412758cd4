/*
 * Converts reminder kinds to and from their names through one table indexed by the enum's value.
 */
#include "core/settings/local_notification_settings.h"

#include <array>

namespace Core::Settings {
namespace {

// The order must follow the enum's values, since both functions use the position as the value.
constexpr std::array<std::string_view, 8> NAMES = {"None", "ChestOpen", "FreeChestReady", "NewDailyMission",
    "ReadyForChestOpen", "NextDayLaunch24", "NextDayLaunch48", "KeyBankFull"};

}  // namespace

std::string_view EnumName(LocalNotificationType type)
{
    // A negative value becomes a huge index here, so the one bounds check below covers both ends.
    auto i = static_cast<std::size_t>(type);
    return i < NAMES.size() ? NAMES[i] : std::string_view("Unknown");
}

std::optional<LocalNotificationType> ParseLocalNotificationType(std::string_view text)
{
    for (std::size_t i = 0; i < NAMES.size(); ++i)
        if (NAMES[i] == text) return static_cast<LocalNotificationType>(i);
    return std::nullopt;
}

}  // namespace Core::Settings
