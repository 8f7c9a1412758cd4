#pragma once
// The self-starting integration layer: before the first scene loads it creates one hidden host
// object that survives scene loads, loads its settings asset and puts the internet monitor, the
// analytics service and the ads service on it. Everyone reaches the services through
// IntegrationSubsystem::Instance(); nothing is injected.
//
// RegisterIntegration() adds the start-up (Initialize) to the engine's before-first-scene
// entries; the game calls it once while it registers itself with the runtime.

#include "engine/component.h"
#include "integration/settings/integration_settings.h"

#include <memory>
#include <stdexcept>

namespace Orbel::Client::Integration::Runtime::Analytics {
class IAnalyticsService;
}
namespace Orbel::Client::Integration::Runtime::Ads {
class IAdsService;
class AdsAnalyticsService;
}  // namespace Orbel::Client::Integration::Runtime::Ads

namespace Orbel::Client::Integration::Runtime::Subsystem {

using IntegrationSettingsAsset = Settings::IntegrationSettings;

// Raised by LoadSettings when the settings asset does not exist.
class IntegrationSettingsMissing final : public std::runtime_error {
public:
    IntegrationSettingsMissing();
};

class IntegrationSubsystem final : public Engine::Component {
public:
    static constexpr const char* Version = "0.9.0";
    static constexpr const char* OBJECT_NAME = "IntegrationSubsystem";
    // Hidden, not editable, never saved, always kept loaded.
    static constexpr int HIDDEN_UNSAVED_FLAGS = 61;

    IntegrationSubsystem();
    ~IntegrationSubsystem() override;

    // The one instance (set by Initialize), or nullptr before it / after its object is gone.
    static IntegrationSubsystem* Instance();
    // The start-up: the host object, its subsystem component, Launch. Throws
    // IntegrationSettingsMissing when the settings asset is missing (no services are made then).
    static void Initialize();

    // Loads the settings and, when autoRun is set, runs the services.
    void Launch();
    // Creates and starts the services (only Launch calls it in this game).
    void Run();
    // Loads the asset into Settings(). A missing asset throws; a damaged one logs an error naming
    // the file and gives the default settings.
    void LoadSettings();

    // Null until LoadSettings has run.
    const IntegrationSettingsAsset* Settings() const { return _settings.get(); }
    // Null until Run.
    Analytics::IAnalyticsService* AnalyticsService() const { return _analyticsService; }
    Ads::IAdsService* AdsService() const { return _adsService; }
    Ads::AdsAnalyticsService* GetAdsAnalyticsService() const { return _adsAnalyticsService.get(); }

    void OnDestroy() override;

private:
    std::unique_ptr<IntegrationSettingsAsset> _settings;
    Analytics::IAnalyticsService* _analyticsService = nullptr;
    Ads::IAdsService* _adsService = nullptr;
    std::unique_ptr<Ads::AdsAnalyticsService> _adsAnalyticsService;
};

// Adds IntegrationSubsystem::Initialize to the runtime's before-first-scene entries.
void RegisterIntegration();

}  // namespace Orbel::Client::Integration::Runtime::Subsystem
