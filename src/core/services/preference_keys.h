#pragma once
// The names of every key the game keeps in the preference store. Most are read and written
// by the player data and game options services; the rest are names the game reserves and
// never uses, kept so that no future key collides with data an older build may have stored.

#include <string>
#include <string_view>

namespace Data {

class PreferenceKeys {
public:
    static constexpr std::string_view GAME_OPTIONS = "game_options";            // JSON of GameOptions
    static constexpr std::string_view LANGUAGE = "language";                    // the chosen language
    static constexpr std::string_view WINDOW_FULLSCREEN = "window_fullscreen";  // bool: desktop full screen
    static constexpr std::string_view LEVEL_GAME_BOARD_DATA = "level_game_board_data";
    static constexpr std::string_view PLAYER_LAST_LEVEL = "player_last_level";
    static constexpr std::string_view PLAYER_LAST_SCORE = "player_last_score";
    static constexpr std::string_view PLAYER_BEST_SCORE = "player_best_score";
    static constexpr std::string_view PLAYER_LAST_MOVE = "player_last_move";
    static constexpr std::string_view PLAYER_LAST_LEVEL_PROGRESS = "player_last_level_progress";
    static constexpr std::string_view TOTAL_DESTROYS = "player_total_destroys";
    static constexpr std::string_view PLAYER_COMPLETED_LEVELS = "player_completed_levels";
    static constexpr std::string_view PLAYER_STARTED_LEVELS = "player_started_levels";
    static constexpr std::string_view IS_SHOW_RATE_DIALOG = "is_show_rate_dialog";  // bool
    static constexpr std::string_view IS_RATE_GAME = "is_rate_game";                // bool
    static constexpr std::string_view RATE_US_SHOW_COUNT = "rate_us_show_count";
    static constexpr std::string_view IS_FIRST_LAUNCH = "is_first_launch";                // bool, stored inverted
    static constexpr std::string_view FIRST_LAUNCH_TIMESTAMP = "first_launch_timestamp";  // Unix seconds
    static constexpr std::string_view SESSIONS_COUNT = "sessions_count";
    static constexpr std::string_view LEVELS_COUNT = "levels_count";
    static constexpr std::string_view SHOW_RATE_US_TIMESTAMP = "show_rate_us_timestamp";  // Unix seconds
    static constexpr std::string_view HELP_COUNT = "help_count";
    static constexpr std::string_view LEVEL_COMPLETED_COUNT = "level_completed_count";
    static constexpr std::string_view LEVEL_COUNT = "level_count";
    static constexpr std::string_view IS_GDPR_APPLIED = "is_gdpr_applied";  // bool
    static constexpr std::string_view PLAYER_BOOSTER_COUNT = "player_booster";
    static constexpr std::string_view PLAYER_BOOSTER_AVAILABILITY = "player_booster_availability";
    static constexpr std::string_view PLAYER_BOOSTER_USE_COUNT = "player_booster_use_count";
    static constexpr std::string_view CONGRATS_COUNT = "congrats_count";
    static constexpr std::string_view LEVEL_TIME = "level_time";
    static constexpr std::string_view CLIMB_BEST_HEIGHT = "climb_best_height";  // whole metres
    static constexpr std::string_view TUTORIAL_STAGE = "tutorial_stage";
    static constexpr std::string_view LEVEL_SESSION_COUNT = "level_session_count";
    static constexpr std::string_view PLAYER_CHIPS_CREATED = "player_chips_created";
    static constexpr std::string_view LEVELS_PROGRESS = "levels_progress";  // JSON of the progress list
    static constexpr std::string_view LAST_LEVEL = "last_level";            // level number, from 0

    // Not a constant: a text set when the class is first used.
    static inline std::string SOFT_TUTOR_COMPLETE = "soft_tutor_complete";
};

}  // namespace Data
