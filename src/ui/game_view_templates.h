#pragma once
// The templates of the game's own views, registered by name with the engine:
//   "GameScreen"             the heads-up display over the level (screens layer, made by the
//                            game scene, not by the dialogs service);
//   "LevelsMenu"             the paged levels menu, with "LevelsMenuItem" for one tile;
//   "VictoryDialog", "LoseDialog", "PauseDialog", "ConfirmDialog", "RateUsDialog" and
//   "DevelopSettingsDialog"  the dialogs, listed under their view names in the interface settings.
// Pausing dialogs: levels menu, lose, pause, confirm, rate-us, developer settings. The victory
// dialog never pauses: its fade runs on game time.

namespace UI {

inline constexpr const char* GAME_SCREEN_TEMPLATE = "GameScreen";
inline constexpr const char* LEVELS_MENU_TEMPLATE = "LevelsMenu";
inline constexpr const char* LEVELS_MENU_ITEM_TEMPLATE = "LevelsMenuItem";
inline constexpr const char* VICTORY_DIALOG_TEMPLATE = "VictoryDialog";
inline constexpr const char* LOSE_DIALOG_TEMPLATE = "LoseDialog";
inline constexpr const char* PAUSE_DIALOG_TEMPLATE = "PauseDialog";
inline constexpr const char* CONFIRM_DIALOG_TEMPLATE = "ConfirmDialog";
inline constexpr const char* RATE_US_DIALOG_TEMPLATE = "RateUsDialog";
inline constexpr const char* DEVELOP_SETTINGS_DIALOG_TEMPLATE = "DevelopSettingsDialog";
inline constexpr const char* ACCESSIBILITY_DIALOG_TEMPLATE = "AccessibilityDialog";
inline constexpr const char* CLIMB_SCREEN_TEMPLATE = "ClimbScreen";
inline constexpr const char* CLIMB_RESULT_DIALOG_TEMPLATE = "ClimbResultDialog";

// Tiles on one page of the levels menu (four columns, three rows).
inline constexpr int LEVELS_PER_PAGE = 12;
// The revive countdown, in seconds of real time.
inline constexpr float REVIVE_SECONDS = 5;

void RegisterGameViewTemplates();

}  // namespace UI
