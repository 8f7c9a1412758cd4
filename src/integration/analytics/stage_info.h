#pragma once
// The stage descriptor of stage events.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace Orbel::Client::Integration::Runtime::Analytics {

struct StageInfo {
    static constexpr const char* STAGE_NUMBER = "stage_number";
    static constexpr const char* STAGE_NAME = "stage_name";
    static constexpr const char* STAGE_COUNT = "stage_count";

    std::int32_t StageNumber = 0;
    std::string StageName;
    std::int32_t StageCount = 0;

    // "StageNumber: {0}, StageName: {1}, StageCount: {2}"
    std::string ToString() const;

    // Adds "stage_number" (integer), "stage_name" (text), "stage_count" (integer), in that order;
    // nothing without a descriptor.
    static void ParseAndAddStageInfo(const std::optional<StageInfo>& stageInfo, nlohmann::ordered_json& toDictionary);
};

std::string ToString(const std::optional<StageInfo>& stageInfo);

}  // namespace Orbel::Client::Integration::Runtime::Analytics
