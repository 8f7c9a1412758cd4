#pragma once
// Where the game's views reach the publisher's integration layer: the ads service (rewarded
// revive, banner) and the analytics service (pause-dialog uses, rate-us outcomes). Both come from
// IntegrationSubsystem::Instance() and are null before the layer has run; tests may put their own
// services in place for as long as a ViewServicesOverride lives.

namespace Orbel::Client::Integration::Runtime::Ads {
class IAdsService;
}
namespace Orbel::Client::Integration::Runtime::Analytics {
class IAnalyticsService;
}

namespace UI {

class ViewServices {
public:
    static Orbel::Client::Integration::Runtime::Ads::IAdsService* Ads();
    static Orbel::Client::Integration::Runtime::Analytics::IAnalyticsService* Analytics();
};

// While it lives, ViewServices answers with these services (null ones fall back to the layer's).
class ViewServicesOverride {
public:
    ViewServicesOverride(Orbel::Client::Integration::Runtime::Ads::IAdsService* ads,
        Orbel::Client::Integration::Runtime::Analytics::IAnalyticsService* analytics);
    ~ViewServicesOverride();
    ViewServicesOverride(const ViewServicesOverride&) = delete;
    ViewServicesOverride& operator=(const ViewServicesOverride&) = delete;
};

}  // namespace UI
