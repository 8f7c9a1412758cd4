/*
 * Gathers the strings a report must hide and replaces them in plain text or in a JSON tree. Every
 * source goes through Add, which keeps the list free of short entries and duplicates and ordered
 * by length. Mask walks that list in order, and MaskJson applies Mask to each string it reaches by
 * recursion. Secrets have to be added before masking, since text already processed is not
 * revisited.
 */
#include "devtools/report_secrets.h"

#include "core/app.h"
#include "core/settings/application_settings.h"
#include "integration/settings/integration_settings.h"
#include "integration/subsystem/integration_subsystem.h"
#include "sdk/appmetrica/secret_text.h"

#include "engine/device_info.h"

#include <algorithm>

using Orbel::Client::Integration::Runtime::Settings::IntegrationSettings;
using Orbel::Client::Integration::Runtime::Subsystem::IntegrationSubsystem;

ReportSecrets ReportSecrets::FromRunningGame()
{
    ReportSecrets secrets;
    // Either group of settings is skipped when absent, so the set holds what can be read at the
    // time of the call.
    if (auto* settings = Core::App::GetSettings(); settings && settings->AppSettings())
        secrets.AddApplicationSettings(*settings->AppSettings());
    if (IntegrationSubsystem* integration = IntegrationSubsystem::Instance(); integration && integration->Settings())
        secrets.AddIntegrationSettings(*integration->Settings());
    secrets.Add(Engine::DeviceInfo::InstallId());
    return secrets;
}

void ReportSecrets::Add(std::string_view secret)
{
    if (secret.size() < MIN_SECRET_LENGTH) return;
    if (std::find(_secrets.begin(), _secrets.end(), secret) != _secrets.end()) return;
    // Inserts before the first shorter entry: with lengths 12 and 8 stored, a secret of length 10
    // goes between them, and another of length 8 goes last.
    auto at
        = std::find_if(_secrets.begin(), _secrets.end(), [&](const std::string& s) { return s.size() < secret.size(); });
    _secrets.insert(at, std::string(secret));
}

void ReportSecrets::AddApplicationSettings(const Core::Settings::ApplicationSettings& settings)
{
    Add(settings.appMetricApiKey);
}

void ReportSecrets::AddIntegrationSettings(const IntegrationSettings& settings)
{
    for (const std::string* value : {&settings.appMetricaApiKey, &settings.appsFlyerDevKey, &settings.appsFlyerAppId,
             &settings.mediationSdkKey, &settings.adMobAndroidAppId, &settings.adMobIosAppId,
             &settings.androidInterstitialAdUnitId, &settings.androidRewardedAdUnitId, &settings.androidBannerAdUnitId,
             &settings.iosInterstitialAdUnitId, &settings.iosRewardedAdUnitId, &settings.iosBannerAdUnitId,
             &settings.InterstitialAdUnitId, &settings.RewardedAdUnitId, &settings.BannerAdUnitId})
        Add(*value);
}

std::string ReportSecrets::Mask(std::string_view text) const
{
    std::string result(text);
    for (const std::string& secret : _secrets) {
        const std::string masked = Sdk::MaskSecret(secret);
        // The search resumes after the inserted mask, so a mask that happened to contain the
        // secret could not be replaced again without end.
        for (std::size_t at = result.find(secret); at != std::string::npos; at = result.find(secret, at + masked.size()))
            result.replace(at, secret.size(), masked);
    }
    return result;
}

void ReportSecrets::MaskJson(nlohmann::ordered_json& json) const
{
    if (_secrets.empty()) return;
    if (json.is_string()) {
        json = Mask(json.get_ref<const std::string&>());
    } else if (json.is_array()) {
        for (auto& item : json) MaskJson(item);
    } else if (json.is_object()) {
        // Keys cannot be renamed in place, so the object is rebuilt; ordered_json keeps the
        // members in their original order.
        nlohmann::ordered_json masked = nlohmann::ordered_json::object();
        for (auto& [key, value] : json.items()) {
            MaskJson(value);
            masked[Mask(key)] = std::move(value);
        }
        json = std::move(masked);
    }
}
