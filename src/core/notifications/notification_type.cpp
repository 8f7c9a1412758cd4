/*
 * Turns a notification type into text by using its number as an index into a fixed name table,
 * falling back to the number itself.
 */
#include "core/notifications/notification_type.h"

#include <array>
#include <string>

namespace Core::Notifications {

std::string_view EnumName(NotificationType type)
{
    static constexpr std::array<std::string_view, 29> NAMES
        = {"Null", "ShowAlert", "UiBlockingOperationStart", "UiBlockingOperationEnd", "ShowView", "CloseView",
            "LoadingLogoFaded", "LanguageChanged", "RateUsDialogClosed", "PrivacyDialogClosed", "", "ToggleSoundState",
            "ToggleMusicState", "DisplayingDialogStateChanged", "PlayerDied", "PlayerFinished", "PauseStateChanged",
            "OpenLevelFromMenu", "LoadLevel", "PickupRiceStar", "UpdateRiceStarCounter", "LoadNextLevel", "OnLevelEnd",
            "OnPlayerRose", "FallAnimation", "LevelLoaded", "OnRevive", "CompleteSoftTutor", "LevelFailed"};
    auto value = static_cast<std::int32_t>(type);
    // For 10 the table holds an empty string, so the result is "10"; 25 gives "LevelLoaded".
    if (value >= 0 && value < static_cast<std::int32_t>(NAMES.size()) && !NAMES[value].empty()) return NAMES[value];
    // Unnamed values print as their number, like an unknown enumeration value would.
    thread_local std::string number;
    // The returned view points into this per-thread string, so the next unnamed value on the same
    // thread overwrites it.
    number = std::to_string(value);
    return number;
}

}  // namespace Core::Notifications
