/*
 * Defines the reminder kinds, the text and colour stored for each reminder, and the settings
 * object that holds the list. The kinds convert to and from text by exact name.
 */
#pragma once
// The texts of the local reminder notifications, by kind.

#include "core/settings/i_settings.h"

#include "engine/math.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Core::Settings {

// The values run from 0 without gaps because they index the name table; a new kind needs its name
// at the same position there.
enum class LocalNotificationType : std::int32_t {
    None = 0,
    ChestOpen = 1,
    FreeChestReady = 2,
    NewDailyMission = 3,
    ReadyForChestOpen = 4,
    NextDayLaunch24 = 5,
    NextDayLaunch48 = 6,
    KeyBankFull = 7,
};

std::string_view EnumName(LocalNotificationType type);
// Gives nullopt for text that matches no name exactly, including the "Unknown" that EnumName
// returns for out-of-range values.
std::optional<LocalNotificationType> ParseLocalNotificationType(std::string_view text);

struct LocalNotificationInfo {
    LocalNotificationType type = LocalNotificationType::None;
    std::string title;
    std::string message;
    Engine::Color color;
};

class LocalNotificationSettings final : public ISettings {
public:
    std::vector<LocalNotificationInfo> localNotifications;
};

}  // namespace Core::Settings
