/*
 * Starts the integration layer: Initialize makes the host object, LoadSettings reads the asset,
 * and Run attaches the services to the same object in a fixed order. The instance pointer is
 * published before Launch, so code that runs during the launch can already reach the subsystem
 * through Instance().
 */
#include "integration/subsystem/integration_subsystem.h"

#include "engine/field_reader.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "integration/ads/ads_analytics_service.h"
#include "integration/ads/ads_service.h"
#include "integration/analytics/analytics_service.h"
#include "integration/utils/internet_status_service.h"

namespace Orbel::Client::Integration::Runtime::Subsystem {
namespace {
IntegrationSubsystem* g_instance = nullptr;
}

IntegrationSettingsMissing::IntegrationSettingsMissing()
    : std::runtime_error("Integration Settings not created! Create it in context menu Orbel/Integration/Integration "
                         "Settings and put it to any Resources folder!")
{
}

IntegrationSubsystem::IntegrationSubsystem() = default;
// Defined here, where AdsAnalyticsService is a complete type; the header only forward-declares it,
// and unique_ptr cannot delete an incomplete type.
IntegrationSubsystem::~IntegrationSubsystem() = default;

IntegrationSubsystem* IntegrationSubsystem::Instance() { return g_instance; }

void IntegrationSubsystem::Initialize()
{
    Engine::Log::Info("[INTEGRATION] -> Initialize Integration Subsystem");
    Engine::GameObject* host = Engine::GameObject::Create(OBJECT_NAME);
    host->hideFlags = HIDDEN_UNSAVED_FLAGS;
    host->DontDestroyOnLoad();
    g_instance = host->AddComponent<IntegrationSubsystem>();
    g_instance->Launch();
}

void IntegrationSubsystem::Launch()
{
    LoadSettings();
    if (!_settings->autoRun) return;
    Run();
}

void IntegrationSubsystem::LoadSettings()
{
    Engine::Log::Info("[INTEGRATION] -> LoadSettings");
    const char* path = IntegrationSettingsAsset::ASSET_PATH;
    if (!Engine::Resources::Exists(path)) throw IntegrationSettingsMissing();
    const std::string file = Engine::Resources::PathOf(path).string();
    Engine::Json::Reader reader(IntegrationSettingsAsset::LOG_PREFIX, file);
    // Empty when the asset cannot be loaded as an object. The default settings have autoRun on but
    // analytics and ads disabled, and Launch still goes on to Run with them.
    std::optional<nlohmann::ordered_json> json = reader.LoadObject(path);
    // A damaged asset is one line from the reader; the defaults stand in for it.
    _settings = std::make_unique<IntegrationSettingsAsset>(
        json ? IntegrationSettingsAsset::FromJson(*json, file) : IntegrationSettingsAsset());
}

void IntegrationSubsystem::Run()
{
    Engine::Log::Info("[INTEGRATION] -> Run");
    GetGameObject().AddComponent<Utils::InternetStatusService>();

    auto* analytics = GetGameObject().AddComponent<Analytics::AnalyticsService>();
    // Stored before RunService, so AnalyticsService() is not null while the service starts.
    _analyticsService = analytics;
    analytics->RunService(*_settings);

    auto* ads = GetGameObject().AddComponent<Ads::AdsService>();
    _adsService = ads;

    // Set up after both service pointers are stored and before the ads service runs.
    _adsAnalyticsService = std::make_unique<Ads::AdsAnalyticsService>();
    _adsAnalyticsService->Init();

    ads->RunService(*_settings);
}

void IntegrationSubsystem::OnDestroy()
{
    // The check keeps an older instance that is destroyed late from clearing the pointer to a
    // newer one.
    if (g_instance == this) g_instance = nullptr;
}

void RegisterIntegration()
{
    Engine::Runtime::AddBeforeFirstSceneEntry([] { IntegrationSubsystem::Initialize(); });
}

}  // namespace Orbel::Client::Integration::Runtime::Subsystem
