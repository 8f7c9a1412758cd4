/*
 * Forwards three of the ads service's callbacks to analytics. Each handler looks up the analytics
 * service when its event fires, so that service may appear after Init, and an event that finds
 * none is dropped.
 */
#include "integration/ads/ads_analytics_service.h"

#include "integration/ads/i_ads_service.h"
#include "integration/analytics/i_analytics_service.h"
#include "integration/subsystem/integration_subsystem.h"

namespace Orbel::Client::Integration::Runtime::Ads {
namespace {

using Analytics::AnalyticType;

// Null when there is no subsystem, so the handlers must check the result.
Analytics::IAnalyticsService* AnalyticsService()
{
    auto* subsystem = Subsystem::IntegrationSubsystem::Instance();
    return subsystem ? subsystem->AnalyticsService() : nullptr;
}

}  // namespace

// The integration subsystem and its ads service must exist before this runs. Call it once: every
// call adds another set of handlers, so two calls would report each event twice.
void AdsAnalyticsService::Init()
{
    IAdsService* ads = Subsystem::IntegrationSubsystem::Instance()->AdsService();
    ads->SetOnVideoAdsWatch(ads->OnVideoAdsWatch() +
        [](const std::string& adType, const std::string& placement, const std::string& result, int priority) {
            if (auto* analytics = AnalyticsService())
                analytics->VideoAdsWatch(adType, placement, result, priority, AnalyticType::All);
        });
    ads->SetOnVideoAdsStarted(ads->OnVideoAdsStarted() +
        [](const std::string& adType, const std::string& placement, const std::string& result) {
            if (auto* analytics = AnalyticsService())
                analytics->VideoAdsStarted(adType, placement, result, AnalyticType::All);
        });
    ads->SetOnVideoAdsAvailable(ads->OnVideoAdsAvailable() +
        [](const std::string& adType, const std::string& placement, const std::string& result) {
            if (auto* analytics = AnalyticsService())
                analytics->VideoAdsAvailable(adType, placement, result, AnalyticType::All);
        });
}

}  // namespace Orbel::Client::Integration::Runtime::Ads
