#pragma once
// The views the dialogs service can create by name.

#include <cstdint>
#include <optional>
#include <string_view>

namespace UI {

enum class ViewName : std::int32_t {
    PrivacyDialog = 0,
    ConfirmDialog = 1,
    PauseDialog = 2,
    LoseDialog = 3,
    NoInternet = 4,
    LevelsMenu = 5,
    VictoryDialog = 6,
    DevelopSettingsDialog = 7,
    RateUsDialog = 8,
    AccessibilityDialog = 9,
    ClimbResult = 10,
};

std::string_view EnumName(ViewName name);
// The view named `text` ("PauseDialog"), or nothing.
std::optional<ViewName> ParseViewName(std::string_view text);

}  // namespace UI
