#pragma once
// The level descriptor of level and stage events: the number shown to the player (index + 1)
// and how many levels there are.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace Orbel::Client::Integration::Runtime::Analytics {

struct LevelInfo {
    static constexpr const char* LEVEL_NUMBER = "level_number";
    static constexpr const char* LEVEL_COUNT = "level_count";

    std::int32_t LevelNumber = 0;
    std::int32_t LevelCount = 0;

    // "LevelNumber: {0}, LevelCount: {1}"
    std::string ToString() const;

    // Adds "level_number" and "level_count" (integers), in that order; nothing without a
    // descriptor.
    static void ParseAndAddLevelInfo(const std::optional<LevelInfo>& levelInfo, nlohmann::ordered_json& toDictionary);
};

// The descriptor's text form, or the empty string without one (as the log lines show it).
std::string ToString(const std::optional<LevelInfo>& levelInfo);

}  // namespace Orbel::Client::Integration::Runtime::Analytics
