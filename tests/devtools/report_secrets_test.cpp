/*
 * Checks how known secrets are collected and masked in plain text and in JSON. Secrets are added
 * one at a time, from the two settings objects or from the running game, and Mask and MaskJson
 * then replace them wherever they occur. The last test points the data folder at a temporary one,
 * and the install id must be forgotten before and after it, because the id is remembered between
 * calls.
 */
#include "devtools/report_secrets.h"
#include "fakes/temp_folder.h"

#include "core/settings/application_settings.h"
#include "integration/settings/integration_settings.h"
#include "sdk/appmetrica/secret_text.h"

#include "engine/data_folder.h"
#include "engine/device_info.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

struct MaskCase {
    const char* text;
    const char* masked;
};

TEST(ReportSecrets, EveryOccurrenceOfAKnownSecretIsMaskedAndOrdinaryTextIsLeftAlone)
{
    ReportSecrets secrets;
    secrets.Add("sk_live_ABCDEF123456");
    secrets.Add("abc");  // too short to be a key: ignored
    secrets.Add("");
    // Neither the short value nor the empty one is stored. An empty secret would match at every
    // position of a text, and "abc" would blot out ordinary words.
    EXPECT_EQ(secrets.Secrets().size(), 1u);
    // The secret has 20 characters, so its masked form is 16 stars and the last four, 3456. Two
    // copies side by side are both replaced. In the third text the secret lacks its last character
    // and stays as it is, because only a whole match counts.
    const MaskCase cases[] = {
        {"key sk_live_ABCDEF123456 used", "key ****************3456 used"},
        {"sk_live_ABCDEF123456sk_live_ABCDEF123456", "****************3456****************3456"},
        {"abc and sk_live_ABCDEF12345 (cut)", "abc and sk_live_ABCDEF12345 (cut)"},
        {"", ""},
    };
    for (const MaskCase& c : cases) EXPECT_EQ(secrets.Mask(c.text), c.masked) << c.text;
}

TEST(ReportSecrets, ASecretHoldingAnotherIsMaskedWhole)
{
    ReportSecrets secrets;
    // The shorter secret is added first on purpose. If secrets were replaced in the order of
    // adding, "ad-unit-42" would be starred out inside the longer one, which would then no longer
    // match and would leave "ca-app-" and "-banner" readable.
    secrets.Add("ad-unit-42");
    secrets.Add("ca-app-ad-unit-42-banner");
    EXPECT_EQ(secrets.Mask("ca-app-ad-unit-42-banner"), Sdk::MaskSecret("ca-app-ad-unit-42-banner"));
    EXPECT_EQ(secrets.Mask("ad-unit-42"), Sdk::MaskSecret("ad-unit-42"));
}

TEST(ReportSecrets, SettingsKeysAndIdsAreSecretsAndJsonIsMaskedThroughout)
{
    Core::Settings::ApplicationSettings application;
    application.appMetricApiKey = "metrica-app-key-0001";
    Orbel::Client::Integration::Runtime::Settings::IntegrationSettings integration;
    integration.appMetricaApiKey = "metrica-key-1111";
    integration.appsFlyerDevKey = "flyer-dev-key-2222";
    integration.appsFlyerAppId = "id1234567890";
    integration.mediationSdkKey = "mediation-key-3333";
    integration.InterstitialAdUnitId = "interstitial-unit-4444";
    integration.RewardedAdUnitId = "rewarded-unit-5555";
    integration.BannerAdUnitId = "banner-unit-6666";

    ReportSecrets secrets;
    secrets.AddApplicationSettings(application);
    secrets.AddIntegrationSettings(integration);
    // One key from the application settings and seven values from the integration settings; all
    // are long enough to be kept and no two are equal.
    EXPECT_EQ(secrets.Secrets().size(), 8u);

    // Puts secrets in a plain string, in a nested array and in the name of an entry, so names have
    // to be masked as well as values. The number and the boolean must come through unchanged.
    nlohmann::ordered_json json = {
        {"line", "init with metrica-key-1111 and flyer-dev-key-2222"},
        {"nested", {{"units", {"interstitial-unit-4444", "rewarded-unit-5555", 7, true}}}},
        {"mediation-key-3333", "a key used as a name"},
        {"app", "metrica-app-key-0001 / id1234567890 / banner-unit-6666"},
    };
    secrets.MaskJson(json);
    const std::string text = json.dump();
    for (const char* secret : {"metrica-key-1111", "flyer-dev-key-2222", "interstitial-unit-4444", "rewarded-unit-5555",
             "mediation-key-3333", "metrica-app-key-0001", "id1234567890", "banner-unit-6666"})
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
    EXPECT_EQ(json["nested"]["units"][2], 7);
    EXPECT_EQ(json["nested"]["units"][3], true);
    EXPECT_NE(text.find("1111"), std::string::npos) << "the masked form keeps the last four characters";
}

TEST(ReportSecrets, TheRunningGamesSecretsIncludeTheInstallId)
{
    const std::filesystem::path folder = SkyhopTest::UniqueTempPath("skyhop_devtools_secrets");
    std::filesystem::remove_all(folder);
    // The folder is set and the old id forgotten before InstallId is called, so that the id
    // belongs to this folder and not to an earlier test.
    Engine::DataFolder::SetPath(folder);
    Engine::DeviceInfo::ForgetInstallId();
    const std::string id = Engine::DeviceInfo::InstallId();
    const ReportSecrets secrets = ReportSecrets::FromRunningGame();
    EXPECT_EQ(secrets.Mask("device " + id), "device " + Sdk::MaskSecret(id));
    Engine::DeviceInfo::ForgetInstallId();
    std::filesystem::remove_all(folder);
}

}  // namespace
