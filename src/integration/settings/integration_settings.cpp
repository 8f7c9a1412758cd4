#include "integration/settings/integration_settings.h"

#include "engine/log.h"

#include <array>
#include <limits>

namespace Orbel::Client::Integration::Runtime::Settings {
namespace {

using Json = nlohmann::ordered_json;

// One field of the asset: reads it from JSON when it has the right type.
class FieldReader {
public:
    FieldReader(const Json& json, std::string_view source)
        : _json(json)
        , _source(source)
    {
    }

    void Read(const char* name, std::string& field)
    {
        if (const Json* v = Find(name)) {
            if (v->is_string())
                field = v->get<std::string>();
            else
                Wrong(name, "text");
        }
    }
    void Read(const char* name, bool& field)
    {
        if (const Json* v = Find(name)) {
            if (v->is_boolean())
                field = v->get<bool>();
            else
                Wrong(name, "true or false");
        }
    }
    void Read(const char* name, float& field)
    {
        if (const Json* v = Find(name)) {
            if (v->is_number())
                field = v->get<float>();
            else
                Wrong(name, "a number");
        }
    }
    template <class Int> void Read(const char* name, Int& field)
    {
        if (const Json* v = Find(name)) {
            constexpr auto LOW = static_cast<std::int64_t>(std::numeric_limits<Int>::min());
            constexpr auto HIGH = static_cast<std::int64_t>(std::numeric_limits<Int>::max());
            bool fits = v->is_number_unsigned()
                ? v->get<std::uint64_t>() <= static_cast<std::uint64_t>(HIGH)
                : v->is_number_integer() && v->get<std::int64_t>() >= LOW && v->get<std::int64_t>() <= HIGH;
            if (fits)
                field = v->get<Int>();
            else
                Wrong(name, "a whole number in range");
        }
    }

private:
    const Json* Find(const char* name) const
    {
        auto it = _json.find(name);
        return it == _json.end() ? nullptr : &*it;
    }
    void Wrong(const char* name, const char* expected) const
    {
        Engine::Log::Error(
            "[INTEGRATION] -> {}: field \"{}\" should be {}; the default is kept", _source, name, expected);
    }
    const Json& _json;
    std::string_view _source;
};

constexpr std::array FIELD_NAMES = {"googleDocId", "autoRun", "enableAnalytics", "enableAppMetrica", "appMetricaApiKey",
    "appMetricaSessionTimeoutSec", "enableAppsFlyer", "appsFlyerDevKey", "appsFlyerAppId", "appsFlyerSessionTimeoutSec",
    "enableAds", "mediationSdkKey", "adMobAndroidAppId", "adMobIosAppId", "androidInterstitialAdUnitId",
    "androidRewardedAdUnitId", "androidBannerAdUnitId", "iosInterstitialAdUnitId", "iosRewardedAdUnitId",
    "iosBannerAdUnitId", "InterstitialAdUnitId", "RewardedAdUnitId", "BannerAdUnitId", "loadInterstitialOnStart",
    "loadRewardedOnStart", "createBannerOnStart", "autoShowBannerOnStart", "autoShowBannerDelay",
    "interstitialDelayAndroid", "firstInterstitialDelayAndroid", "interstitialDelayIos", "firstInterstitialDelayIos",
    "locationUsageDescription"};

}  // namespace

std::int32_t IntegrationSettings::interstitialDelay() const
{
#if defined(__APPLE__) && defined(SKYHOP_IOS)
    return interstitialDelayIos;
#else
    return interstitialDelayAndroid;
#endif
}

std::int32_t IntegrationSettings::firstInterstitialDelay() const
{
#if defined(__APPLE__) && defined(SKYHOP_IOS)
    return firstInterstitialDelayIos;
#else
    return firstInterstitialDelayAndroid;
#endif
}

IntegrationSettings IntegrationSettings::FromJson(const nlohmann::ordered_json& json, std::string_view source)
{
    IntegrationSettings s;
    if (!json.is_object()) {
        Engine::Log::Error("[INTEGRATION] -> {}: not a JSON object; default settings are used", source);
        return s;
    }
    FieldReader r(json, source);
    r.Read("googleDocId", s.googleDocId);
    r.Read("autoRun", s.autoRun);
    r.Read("enableAnalytics", s.enableAnalytics);
    r.Read("enableAppMetrica", s.enableAppMetrica);
    r.Read("appMetricaApiKey", s.appMetricaApiKey);
    r.Read("appMetricaSessionTimeoutSec", s.appMetricaSessionTimeoutSec);
    r.Read("enableAppsFlyer", s.enableAppsFlyer);
    r.Read("appsFlyerDevKey", s.appsFlyerDevKey);
    r.Read("appsFlyerAppId", s.appsFlyerAppId);
    r.Read("appsFlyerSessionTimeoutSec", s.appsFlyerSessionTimeoutSec);
    r.Read("enableAds", s.enableAds);
    r.Read("mediationSdkKey", s.mediationSdkKey);
    r.Read("adMobAndroidAppId", s.adMobAndroidAppId);
    r.Read("adMobIosAppId", s.adMobIosAppId);
    r.Read("androidInterstitialAdUnitId", s.androidInterstitialAdUnitId);
    r.Read("androidRewardedAdUnitId", s.androidRewardedAdUnitId);
    r.Read("androidBannerAdUnitId", s.androidBannerAdUnitId);
    r.Read("iosInterstitialAdUnitId", s.iosInterstitialAdUnitId);
    r.Read("iosRewardedAdUnitId", s.iosRewardedAdUnitId);
    r.Read("iosBannerAdUnitId", s.iosBannerAdUnitId);
    r.Read("InterstitialAdUnitId", s.InterstitialAdUnitId);
    r.Read("RewardedAdUnitId", s.RewardedAdUnitId);
    r.Read("BannerAdUnitId", s.BannerAdUnitId);
    r.Read("loadInterstitialOnStart", s.loadInterstitialOnStart);
    r.Read("loadRewardedOnStart", s.loadRewardedOnStart);
    r.Read("createBannerOnStart", s.createBannerOnStart);
    r.Read("autoShowBannerOnStart", s.autoShowBannerOnStart);
    r.Read("autoShowBannerDelay", s.autoShowBannerDelay);
    r.Read("interstitialDelayAndroid", s.interstitialDelayAndroid);
    r.Read("firstInterstitialDelayAndroid", s.firstInterstitialDelayAndroid);
    r.Read("interstitialDelayIos", s.interstitialDelayIos);
    r.Read("firstInterstitialDelayIos", s.firstInterstitialDelayIos);
    r.Read("locationUsageDescription", s.locationUsageDescription);
    for (const auto& [key, value] : json.items()) {
        bool known = false;
        for (const char* name : FIELD_NAMES) known = known || key == name;
        if (!known) Engine::Log::Warning("[INTEGRATION] -> {}: unknown field \"{}\" is ignored", source, key);
    }
    return s;
}

nlohmann::ordered_json IntegrationSettings::ToJson() const
{
    nlohmann::ordered_json j;
    j["googleDocId"] = googleDocId;
    j["autoRun"] = autoRun;
    j["enableAnalytics"] = enableAnalytics;
    j["enableAppMetrica"] = enableAppMetrica;
    j["appMetricaApiKey"] = appMetricaApiKey;
    j["appMetricaSessionTimeoutSec"] = appMetricaSessionTimeoutSec;
    j["enableAppsFlyer"] = enableAppsFlyer;
    j["appsFlyerDevKey"] = appsFlyerDevKey;
    j["appsFlyerAppId"] = appsFlyerAppId;
    j["appsFlyerSessionTimeoutSec"] = appsFlyerSessionTimeoutSec;
    j["enableAds"] = enableAds;
    j["mediationSdkKey"] = mediationSdkKey;
    j["adMobAndroidAppId"] = adMobAndroidAppId;
    j["adMobIosAppId"] = adMobIosAppId;
    j["androidInterstitialAdUnitId"] = androidInterstitialAdUnitId;
    j["androidRewardedAdUnitId"] = androidRewardedAdUnitId;
    j["androidBannerAdUnitId"] = androidBannerAdUnitId;
    j["iosInterstitialAdUnitId"] = iosInterstitialAdUnitId;
    j["iosRewardedAdUnitId"] = iosRewardedAdUnitId;
    j["iosBannerAdUnitId"] = iosBannerAdUnitId;
    j["InterstitialAdUnitId"] = InterstitialAdUnitId;
    j["RewardedAdUnitId"] = RewardedAdUnitId;
    j["BannerAdUnitId"] = BannerAdUnitId;
    j["loadInterstitialOnStart"] = loadInterstitialOnStart;
    j["loadRewardedOnStart"] = loadRewardedOnStart;
    j["createBannerOnStart"] = createBannerOnStart;
    j["autoShowBannerOnStart"] = autoShowBannerOnStart;
    j["autoShowBannerDelay"] = autoShowBannerDelay;
    j["interstitialDelayAndroid"] = interstitialDelayAndroid;
    j["firstInterstitialDelayAndroid"] = firstInterstitialDelayAndroid;
    j["interstitialDelayIos"] = interstitialDelayIos;
    j["firstInterstitialDelayIos"] = firstInterstitialDelayIos;
    j["locationUsageDescription"] = locationUsageDescription;
    return j;
}

}  // namespace Orbel::Client::Integration::Runtime::Settings
