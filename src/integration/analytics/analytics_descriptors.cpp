/*
 * Gives analytics types, levels and stages the forms that logging and reporting need: text for log
 * lines and JSON fields for event parameters. A missing level or stage is a normal case and adds
 * nothing: an empty string in text, no keys in JSON.
 */
#include "integration/analytics/analytic_type.h"
#include "integration/analytics/level_info.h"
#include "integration/analytics/stage_info.h"

#include <fmt/format.h>

namespace Orbel::Client::Integration::Runtime::Analytics {

const char* AnalyticTypeName(AnalyticType type)
{
    switch (type) {
    case AnalyticType::None:
        return "None";
    case AnalyticType::AppMetrica:
        return "AppMetrica";
    case AnalyticType::AppsFlyer:
        return "AppsFlyer";
    case AnalyticType::All:
        return "All";
    }
    // Reached for a value outside the enumerators, such as a cast 4. Both bits together (1 | 2 =
    // 3) are named All above.
    return "None";
}

std::string LevelInfo::ToString() const
{
    return fmt::format("LevelNumber: {}, LevelCount: {}", LevelNumber, LevelCount);
}

// With no level the dictionary stays as it was, so a report lacks the keys instead of carrying
// zeros.
void LevelInfo::ParseAndAddLevelInfo(const std::optional<LevelInfo>& levelInfo, nlohmann::ordered_json& toDictionary)
{
    if (!levelInfo) return;
    toDictionary[LEVEL_NUMBER] = levelInfo->LevelNumber;
    toDictionary[LEVEL_COUNT] = levelInfo->LevelCount;
}

std::string ToString(const std::optional<LevelInfo>& levelInfo)
{
    return levelInfo ? levelInfo->ToString() : std::string();
}

std::string StageInfo::ToString() const
{
    return fmt::format("StageNumber: {}, StageName: {}, StageCount: {}", StageNumber, StageName, StageCount);
}

// Keys go in after those already there, because ordered_json keeps insertion order.
void StageInfo::ParseAndAddStageInfo(const std::optional<StageInfo>& stageInfo, nlohmann::ordered_json& toDictionary)
{
    if (!stageInfo) return;
    toDictionary[STAGE_NUMBER] = stageInfo->StageNumber;
    toDictionary[STAGE_NAME] = stageInfo->StageName;
    toDictionary[STAGE_COUNT] = stageInfo->StageCount;
}

std::string ToString(const std::optional<StageInfo>& stageInfo)
{
    return stageInfo ? stageInfo->ToString() : std::string();
}

}  // namespace Orbel::Client::Integration::Runtime::Analytics
