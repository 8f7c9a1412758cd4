/*
 * Fixes the strings under which events and their parameters are reported, so that code building a
 * report need not repeat literals. AppMetricaAdapter takes both event names and keys from here.
 * Changing a string renames the event or parameter in whatever is sent from then on.
 */
#pragma once
// The analytics vocabulary: event names first, then parameter keys.

namespace Orbel::Client::Integration::Runtime::Analytics {

struct AnalyticsEvents {
    // Event names.
    static constexpr const char* VIDEO_ADS_AVAILABLE = "video_ads_available";
    // Reported by the adapter method spelled VideoAdsStared.
    static constexpr const char* VIDEO_ADS_STARTED = "video_ads_started";
    static constexpr const char* VIDEO_ADS_WATCH = "video_ads_watch";
    static constexpr const char* RATE_US = "rate_us";
    static constexpr const char* LEVEL_START = "level_start";
    static constexpr const char* LEVEL_FINISH = "level_finish";
    static constexpr const char* STAGE_START = "stage_start";
    static constexpr const char* STAGE_FINISH = "stage_finish";
    static constexpr const char* TUTORIAL = "tutorial";
    static constexpr const char* TECHNICAL = "technical";
    static constexpr const char* LEVEL_UP = "level_up";
    static constexpr const char* ERRORS = "errors";
    static constexpr const char* SKIN_UNLOCK = "skin_unlock";
    // Same text as AB_GROUP_PARAM below, but this one names an event and that one a parameter.
    static constexpr const char* AB_GROUP = "ab_group";
    // Parameter keys.
    static constexpr const char* AD_TYPE = "ad_type";
    static constexpr const char* PLACEMENT = "placement";
    // Shared by the ad events and by the level and stage finish events.
    static constexpr const char* RESULT = "result";
    // Filled in by the AppMetrica adapter itself at the moment an ad event is reported; callers do
    // not pass it.
    static constexpr const char* CONNECTION = "connection";
    static constexpr const char* GAME_MODE = "game_mode";
    // Whole seconds of game time, or -1 when the finish had no recorded start.
    static constexpr const char* TIME = "time";
    static constexpr const char* PROGRESS = "progress";
    static constexpr const char* CONTINUE = "continue";
    static constexpr const char* STEP_NAME = "step_name";
    static constexpr const char* FIRST_START = "first_start";
    static constexpr const char* LEVEL = "level";
    static constexpr const char* TYPE = "type";
    static constexpr const char* PLACE = "place";
    static constexpr const char* ERROR_NAME = "error_name";
    static constexpr const char* SKIN_TYPE = "skin_type";
    static constexpr const char* SKIN_NAME = "skin_name";
    static constexpr const char* SKIN_RARITY = "skin_rarity";
    static constexpr const char* UNLOCK_TYPE = "unlock_type";
    // In the A/B group event this carries the eventName argument, while the event itself is named
    // by AB_GROUP.
    static constexpr const char* ACTION = "action";
    static constexpr const char* AB_GROUP_NAME = "ab_group_name";
    static constexpr const char* AB_GROUP_PARAM = "ab_group";
    static constexpr const char* SHOW_REASON = "show_reason";
    static constexpr const char* RATE_RESULT = "rate_result";
};

}  // namespace Orbel::Client::Integration::Runtime::Analytics
