/*
 * Maps the settings asset to and from JSON through one table of field names and member pointers,
 * and picks the interstitial pacing for the platform at compile time. FromJson starts from the
 * defaults in the header, lets the table overwrite what the JSON holds, then uses the same table
 * to spot undeclared keys. ToJson writes from that table as well, so reading and writing cannot
 * disagree on names.
 */
#include "integration/settings/integration_settings.h"

#include "engine/log.h"

namespace Orbel::Client::Integration::Runtime::Settings {

// Both macros are needed for the iOS value: a macOS build defines __APPLE__ too, and without
// SKYHOP_IOS it takes the Android branch.
std::int32_t IntegrationSettings::InterstitialDelay() const
{
#if defined(__APPLE__) && defined(SKYHOP_IOS)
    return interstitialDelayIos;
#else
    return interstitialDelayAndroid;
#endif
}

// Uses the same condition as InterstitialDelay, so both delays come from one platform's pair;
// change the two together.
std::int32_t IntegrationSettings::FirstInterstitialDelay() const
{
#if defined(__APPLE__) && defined(SKYHOP_IOS)
    return firstInterstitialDelayIos;
#else
    return firstInterstitialDelayAndroid;
#endif
}

const Engine::Json::Fields<IntegrationSettings>& IntegrationSettings::DeclaredFields()
{
    using S = IntegrationSettings;
    // Built once, on the first call, and shared from then on. A member added to the class needs an
    // entry here, or it is neither read nor written and its key in the asset is reported as
    // unknown. The private enableAppsFlyer can be listed because this is a member function.
    static const auto fields = Engine::Json::Fields<S>()
                                   .Add("googleDocId", &S::googleDocId)
                                   .Add("autoRun", &S::autoRun)
                                   .Add("enableAnalytics", &S::enableAnalytics)
                                   .Add("enableAppMetrica", &S::enableAppMetrica)
                                   .Add("appMetricaApiKey", &S::appMetricaApiKey)
                                   .Add("appMetricaSessionTimeoutSec", &S::appMetricaSessionTimeoutSec)
                                   .Add("enableAppsFlyer", &S::enableAppsFlyer)
                                   .Add("appsFlyerDevKey", &S::appsFlyerDevKey)
                                   .Add("appsFlyerAppId", &S::appsFlyerAppId)
                                   .Add("appsFlyerSessionTimeoutSec", &S::appsFlyerSessionTimeoutSec)
                                   .Add("enableAds", &S::enableAds)
                                   .Add("mediationSdkKey", &S::mediationSdkKey)
                                   .Add("adMobAndroidAppId", &S::adMobAndroidAppId)
                                   .Add("adMobIosAppId", &S::adMobIosAppId)
                                   .Add("androidInterstitialAdUnitId", &S::androidInterstitialAdUnitId)
                                   .Add("androidRewardedAdUnitId", &S::androidRewardedAdUnitId)
                                   .Add("androidBannerAdUnitId", &S::androidBannerAdUnitId)
                                   .Add("iosInterstitialAdUnitId", &S::iosInterstitialAdUnitId)
                                   .Add("iosRewardedAdUnitId", &S::iosRewardedAdUnitId)
                                   .Add("iosBannerAdUnitId", &S::iosBannerAdUnitId)
                                   .Add("InterstitialAdUnitId", &S::InterstitialAdUnitId)
                                   .Add("RewardedAdUnitId", &S::RewardedAdUnitId)
                                   .Add("BannerAdUnitId", &S::BannerAdUnitId)
                                   .Add("loadInterstitialOnStart", &S::loadInterstitialOnStart)
                                   .Add("loadRewardedOnStart", &S::loadRewardedOnStart)
                                   .Add("createBannerOnStart", &S::createBannerOnStart)
                                   .Add("autoShowBannerOnStart", &S::autoShowBannerOnStart)
                                   .Add("autoShowBannerDelay", &S::autoShowBannerDelay)
                                   .Add("interstitialDelayAndroid", &S::interstitialDelayAndroid)
                                   .Add("firstInterstitialDelayAndroid", &S::firstInterstitialDelayAndroid)
                                   .Add("interstitialDelayIos", &S::interstitialDelayIos)
                                   .Add("firstInterstitialDelayIos", &S::firstInterstitialDelayIos)
                                   .Add("locationUsageDescription", &S::locationUsageDescription);
    return fields;
}

IntegrationSettings IntegrationSettings::FromJson(const nlohmann::ordered_json& json, std::string_view source)
{
    IntegrationSettings s;
    Engine::Json::Reader reader(LOG_PREFIX, std::string(source));
    // Returning here gives the defaults and keeps the loop below off other JSON kinds; items() on
    // an array, for example, yields the indexes "0", "1" as keys.
    if (!json.is_object()) {
        reader.RefuseFile("not a JSON object");
        return s;
    }
    // With {"interstitialDelayAndroid": 90}, that field becomes 90 and
    // firstInterstitialDelayAndroid stays at its default of 60.
    DeclaredFields().Read(json, s, reader);
    // An unknown key costs one warning and nothing else, so the fields read above are kept.
    for (const auto& [key, value] : json.items())
        if (!DeclaredFields().Declares(key))
            Engine::Log::Warning("{}{}: unknown field \"{}\" is ignored", LOG_PREFIX, source, key);
    return s;
}

nlohmann::ordered_json IntegrationSettings::ToJson() const { return DeclaredFields().Write(*this); }

}  // namespace Orbel::Client::Integration::Runtime::Settings
