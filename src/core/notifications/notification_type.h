#pragma once
// Every notification the game sends, with fixed numbers (10 is reserved and unused).

#include <cstdint>
#include <string_view>

namespace Core::Notifications {

enum class NotificationType : std::int32_t {
    Null = 0,
    ShowAlert = 1,
    UiBlockingOperationStart = 2,
    UiBlockingOperationEnd = 3,
    ShowView = 4,
    CloseView = 5,
    LoadingLogoFaded = 6,
    LanguageChanged = 7,
    RateUsDialogClosed = 8,
    PrivacyDialogClosed = 9,
    ToggleSoundState = 11,
    ToggleMusicState = 12,
    DisplayingDialogStateChanged = 13,
    PlayerDied = 14,
    PlayerFinished = 15,
    PauseStateChanged = 16,
    OpenLevelFromMenu = 17,
    LoadLevel = 18,
    PickupRiceStar = 19,
    UpdateRiceStarCounter = 20,
    LoadNextLevel = 21,
    OnLevelEnd = 22,
    OnPlayerRose = 23,
    FallAnimation = 24,
    LevelLoaded = 25,
    OnRevive = 26,
    CompleteSoftTutor = 27,
    LevelFailed = 28,
};

// The value's name ("LevelLoaded"), or its number as text for a value outside the list.
std::string_view EnumName(NotificationType type);

}  // namespace Core::Notifications
