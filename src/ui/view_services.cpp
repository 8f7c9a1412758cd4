/*
 * Answers each request with the override's pointer when one is set, and otherwise asks the
 * integration layer at that moment. Nothing from the layer is stored, so a null answer before it
 * exists does not stick.
 */
#include "ui/view_services.h"

#include "integration/subsystem/integration_subsystem.h"

namespace UI {
namespace {

using Orbel::Client::Integration::Runtime::Ads::IAdsService;
using Orbel::Client::Integration::Runtime::Analytics::IAnalyticsService;
using Orbel::Client::Integration::Runtime::Subsystem::IntegrationSubsystem;

IAdsService* g_ads = nullptr;
IAnalyticsService* g_analytics = nullptr;

}  // namespace

IAdsService* ViewServices::Ads()
{
    if (g_ads) return g_ads;
    IntegrationSubsystem* layer = IntegrationSubsystem::Instance();
    return layer ? layer->AdsService() : nullptr;
}

IAnalyticsService* ViewServices::Analytics()
{
    if (g_analytics) return g_analytics;
    IntegrationSubsystem* layer = IntegrationSubsystem::Instance();
    return layer ? layer->AnalyticsService() : nullptr;
}

ViewServicesOverride::ViewServicesOverride(IAdsService* ads, IAnalyticsService* analytics)
{
    // The pointers are borrowed, so the services must outlive this object.
    g_ads = ads;
    g_analytics = analytics;
}

ViewServicesOverride::~ViewServicesOverride()
{
    g_ads = nullptr;
    g_analytics = nullptr;
}

}  // namespace UI
