/*
 * Declares the adapter that AnalyticsService adds to its own object in RunInstant and then calls
 * through IAnalyticsAdapter. The class has no fields of its own: the implementation asks
 * AppMetricaExt for the SDK instance whenever it reports. Durations and the merging of ad outcomes
 * are settled in the service before a call arrives here.
 */
#pragma once
// The AppMetrica destination: every event becomes an SDK event with a fresh parameter map; the
// level, stage, tutorial, technical, errors and A/B group events (and custom events sent
// instantly) flush the SDK's buffer at once.

#include "engine/component.h"
#include "integration/analytics/i_analytics_adapter.h"

namespace Orbel::Client::Integration::Runtime::Analytics {

class AppMetricaAdapter final : public Engine::Component, public IAnalyticsAdapter {
public:
    // This bit decides which events arrive: a request for All matches (3 & 1 = 1), one for
    // AppsFlyer alone does not (2 & 1 = 0).
    AnalyticType GetAnalyticType() const override { return AnalyticType::AppMetrica; }
    void Initialize(const Settings::IntegrationSettings& settings) override;
    void VideoAdsAvailable(const std::string& adType, const std::string& placement, const std::string& result) override;
    // The spelling comes from the interface and has to match it for the override to compile.
    void VideoAdsStared(const std::string& adType, const std::string& placement, const std::string& result) override;
    void VideoAdsWatch(const std::string& adType, const std::string& placement, const std::string& result) override;
    void RateUs(const std::string& showReason, int rateResult) override;
    void LevelStart(const std::optional<LevelInfo>& levelInfo) override;
    // Here time is in whole seconds, or -1 if the service had no start on record.
    void LevelFinish(const std::optional<LevelInfo>& levelInfo, const std::string& result, int time, int progress,
        int continueCount) override;
    void StageStart(const std::optional<LevelInfo>& levelInfo, const std::optional<StageInfo>& stageInfo) override;
    void StageFinish(const std::optional<LevelInfo>& levelInfo, const std::optional<StageInfo>& stageInfo,
        const std::string& result, int time, int progress, int continueCount) override;
    void Tutorial(const std::string& stepName) override;
    void Technical(const std::string& stepName, bool firstStart) override;
    void LevelUp(int level) override;
    void Errors(const std::string& type, const std::string& place, const std::string& errorName) override;
    void SkinUnlock(const std::string& skinType, const std::string& skinName, const std::string& skinRarity,
        const std::string& unlockType) override;
    void AbGroup(const std::string& eventName, const std::string& abGroupName) override;
    void CustomEvent(const std::string& eventName, const EventParams& eventParams, bool sendInstant) override;

private:
    // Common path of the three video ad methods, which differ only in the event name they pass.
    void AdEvent(
        const char* eventName, const std::string& adType, const std::string& placement, const std::string& result);
    // With flush set, the SDK's whole buffer is sent, including earlier events that were reported
    // without a flush.
    void Report(const char* eventName, const EventParams& parameters, bool flush);
};

}  // namespace Orbel::Client::Integration::Runtime::Analytics
