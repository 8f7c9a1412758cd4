#pragma once
// The AppsFlyer destination: only custom events go to the attribution SDK, their values turned
// into text; every other event is dropped here.

#include "engine/component.h"
#include "integration/analytics/i_analytics_adapter.h"

namespace Orbel::Client::Integration::Runtime::Analytics {

class AppsFlyerAdapter final : public Engine::Component, public IAnalyticsAdapter {
public:
    AnalyticType GetAnalyticType() const override { return AnalyticType::AppsFlyer; }
    void Initialize(const Settings::IntegrationSettings& settings) override;
    void VideoAdsAvailable(const std::string&, const std::string&, const std::string&) override { }
    void VideoAdsStared(const std::string&, const std::string&, const std::string&) override { }
    void VideoAdsWatch(const std::string&, const std::string&, const std::string&) override { }
    void RateUs(const std::string&, int) override { }
    void LevelStart(const std::optional<LevelInfo>&) override { }
    void LevelFinish(const std::optional<LevelInfo>&, const std::string&, int, int, int) override { }
    void StageStart(const std::optional<LevelInfo>&, const std::optional<StageInfo>&) override { }
    void StageFinish(
        const std::optional<LevelInfo>&, const std::optional<StageInfo>&, const std::string&, int, int, int) override
    {
    }
    void Tutorial(const std::string&) override { }
    void Technical(const std::string&, bool) override { }
    void LevelUp(int) override { }
    void Errors(const std::string&, const std::string&, const std::string&) override { }
    void SkinUnlock(const std::string&, const std::string&, const std::string&, const std::string&) override { }
    void AbGroup(const std::string&, const std::string&) override { }
    void CustomEvent(const std::string& eventName, const EventParams& eventParams, bool sendInstant) override;

    // The text form of one parameter value: text as it is, booleans "True"/"False", numbers in
    // decimal, null empty.
    static std::string ValueText(const EventParams& value);
};

}  // namespace Orbel::Client::Integration::Runtime::Analytics
