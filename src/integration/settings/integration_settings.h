#pragma once
// The integration layer's settings asset: SDK keys, application and ad unit ids, the ad start-up
// switches and the interstitial pacing. Authored as assets/settings/IntegrationSettings.json
// with exactly these fields, in this order.

#include "engine/field_reader.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace Orbel::Client::Integration::Runtime::Settings {

class IntegrationSettings {
public:
    // The asset's name among the application's resources, and its file.
    static constexpr const char* ASSET_NAME = "IntegrationSettings";
    static constexpr const char* ASSET_PATH = "settings/IntegrationSettings.json";
    // The start of every line about the asset.
    static constexpr const char* LOG_PREFIX = "[INTEGRATION] -> ";

    std::string googleDocId;
    bool autoRun = true;
    bool enableAnalytics = false;
    bool enableAppMetrica = false;
    std::string appMetricaApiKey;
    std::uint32_t appMetricaSessionTimeoutSec = 300;

private:
    bool enableAppsFlyer = false;

public:
    std::string appsFlyerDevKey;
    std::string appsFlyerAppId;
    std::int32_t appsFlyerSessionTimeoutSec = 300;
    bool enableAds = false;
    std::string mediationSdkKey;
    std::string adMobAndroidAppId;
    std::string adMobIosAppId;
    std::string androidInterstitialAdUnitId;
    std::string androidRewardedAdUnitId;
    std::string androidBannerAdUnitId;
    std::string iosInterstitialAdUnitId;
    std::string iosRewardedAdUnitId;
    std::string iosBannerAdUnitId;
    std::string InterstitialAdUnitId;
    std::string RewardedAdUnitId;
    std::string BannerAdUnitId;
    bool loadInterstitialOnStart = true;
    bool loadRewardedOnStart = true;
    bool createBannerOnStart = true;
    bool autoShowBannerOnStart = true;
    float autoShowBannerDelay = 20;
    std::int32_t interstitialDelayAndroid = 60;
    std::int32_t firstInterstitialDelayAndroid = 60;
    std::int32_t interstitialDelayIos = 60;
    std::int32_t firstInterstitialDelayIos = 60;
    std::string locationUsageDescription = "Used for best downloading ads";

    // The pacing values of the platform. The desktop build uses the Android ones.
    std::int32_t InterstitialDelay() const;
    std::int32_t FirstInterstitialDelay() const;

    // Reads the fields present in `json`. A field of the wrong type keeps its default and logs
    // one error naming `source` and the field; an unknown field logs a warning.
    static IntegrationSettings FromJson(const nlohmann::ordered_json& json, std::string_view source);
    // Every field, in the declared order.
    nlohmann::ordered_json ToJson() const;
    // The asset's fields, declared once for reading and writing.
    static const Engine::Json::Fields<IntegrationSettings>& DeclaredFields();
};

}  // namespace Orbel::Client::Integration::Runtime::Settings
