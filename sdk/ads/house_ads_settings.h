#pragma once
// How the house-ad network behaves, for development: how long initialisation takes, and per
// kind of ad the fill rate, the load latency, a failure mode and the countdown. Read from
// sdk/house_ads.json in the data folder when it exists, so a tester can make ads fail or never
// arrive without a rebuild:
//
//   {"initDelaySeconds": 1.0, "seed": 1,
//    "interstitial": {"fillRate": 1.0, "latencySeconds": 1.0, "failure": "none", "countdownSeconds": 5},
//    "rewarded":     {"fillRate": 0.5, "latencySeconds": 2.0, "failure": "never_arrive", "countdownSeconds": 10},
//    "banner":       {"fillRate": 1.0, "latencySeconds": 0.5, "failure": "none"}}
//
// Failure modes: "none" (fill rate decides), "no_fill" (every load fails with NO_FILL),
// "never_arrive" (a load never answers), "display_fail" (loads succeed, every show fails).
// Missing fields keep their defaults; a damaged file logs one error naming it and the defaults
// are used. Times are real seconds.

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string_view>

namespace Sdk::Ads {

enum class HouseAdFailure { None, NoFill, NeverArrive, DisplayFail };

struct HouseAdKindSettings {
    float fillRate = 1.0f;        // 0..1: share of loads that succeed
    float latencySeconds = 1.0f;  // from the load call to its answer
    HouseAdFailure failure = HouseAdFailure::None;
    float countdownSeconds = 5.0f;  // full-screen ads: until the close button (interstitial) or the reward
};

struct HouseAdsSettings {
    static constexpr const char* FILE_NAME = "sdk/house_ads.json";

    float initDelaySeconds = 1.0f;
    std::uint32_t seed = 1;
    HouseAdKindSettings interstitial{1.0f, 1.0f, HouseAdFailure::None, 5.0f};
    HouseAdKindSettings rewarded{1.0f, 1.5f, HouseAdFailure::None, 10.0f};
    HouseAdKindSettings banner{1.0f, 0.5f, HouseAdFailure::None, 0.0f};

    // The file's settings, or the defaults when there is none (or it is damaged).
    static HouseAdsSettings Load(const std::filesystem::path& file);
    static HouseAdsSettings FromJson(const nlohmann::json& json, std::string_view source);
    static const char* FailureName(HouseAdFailure failure);
};

}  // namespace Sdk::Ads
