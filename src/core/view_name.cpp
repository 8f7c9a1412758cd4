/*
 * Maps ViewName values to their text and back by array index, matching case exactly when parsing.
 */
#include "core/view_name.h"

#include <array>

namespace UI {
namespace {

// Indexed by enumerator value, so the order must follow ViewName: PauseDialog = 2 reads NAMES[2].
constexpr std::array<std::string_view, 11> NAMES
    = {"PrivacyDialog", "ConfirmDialog", "PauseDialog", "LoseDialog", "NoInternet", "LevelsMenu", "VictoryDialog",
        "DevelopSettingsDialog", "RateUsDialog", "AccessibilityDialog", "ClimbResult"};

}  // namespace

std::string_view EnumName(ViewName name)
{
    auto i = static_cast<std::size_t>(name);
    return i < NAMES.size() ? NAMES[i] : std::string_view("Unknown");
}

std::optional<ViewName> ParseViewName(std::string_view text)
{
    for (std::size_t i = 0; i < NAMES.size(); ++i)
        if (NAMES[i] == text) return static_cast<ViewName>(i);
    return std::nullopt;
}

}  // namespace UI
