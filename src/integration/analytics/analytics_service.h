#pragma once
// The integration layer's analytics service: keeps one adapter per started destination and
// passes every event to the adapters the caller selects. AppMetrica starts with RunInstant,
// AppsFlyer with RunDelayed. Level and stage durations are measured on game time in whole
// seconds; ad outcomes are coalesced over one second of game time, the highest priority
// winning. Lives on the integration host object.

#include "engine/component.h"
#include "integration/analytics/i_analytics_service.h"
#include "integration/settings/integration_settings.h"

#include <cstdint>
#include <vector>

namespace Orbel::Client::Integration::Runtime::Analytics {

class AnalyticsService final : public Engine::Component, public IAnalyticsService {
public:
    void RunService(const Settings::IntegrationSettings& settings) override;
    void RunInstant() override;
    void RunDelayed(float delay) override;
    void VideoAdsAvailable(const std::string& adType, const std::string& placement, const std::string& result,
        AnalyticType analyticType) override;
    void VideoAdsStarted(const std::string& adType, const std::string& placement, const std::string& result,
        AnalyticType analyticType) override;
    void VideoAdsWatch(const std::string& adType, const std::string& placement, const std::string& result, int priority,
        AnalyticType analyticType) override;
    void RateUs(const std::string& showReason, int rateResult, AnalyticType analyticType) override;
    void LevelStart(const std::optional<LevelInfo>& levelInfo, AnalyticType analyticType) override;
    void LevelFinish(const std::optional<LevelInfo>& levelInfo, const std::string& result, int progress,
        int continueCount, AnalyticType analyticType) override;
    void StageStart(const std::optional<LevelInfo>& levelInfo, const std::optional<StageInfo>& stageInfo,
        AnalyticType analyticType) override;
    void StageFinish(const std::optional<LevelInfo>& levelInfo, const std::optional<StageInfo>& stageInfo,
        const std::string& result, int progress, int continueCount, AnalyticType analyticType) override;
    void Tutorial(const std::string& stepName, AnalyticType analyticType) override;
    void Technical(const std::string& stepName, bool firstStart, AnalyticType analyticType) override;
    void LevelUp(int level, AnalyticType analyticType) override;
    void Errors(const std::string& type, const std::string& place, const std::string& errorName,
        AnalyticType analyticType) override;
    void SkinUnlock(const std::string& skinType, const std::string& skinName, const std::string& skinRarity,
        const std::string& unlockType, AnalyticType analyticType) override;
    void AbGroup(const std::string& eventName, const std::string& abGroupName, AnalyticType analyticType) override;
    void CustomEvent(const std::string& eventName, const EventParams& eventParams, bool sendInstant,
        AnalyticType analyticType) override;
    const AbGroupSupplier& AbGroupParam() const override;
    void SetAbGroupParam(AbGroupSupplier supplier) override;

    // The live destinations, in the order they were added (for tests and the debug page).
    const std::vector<IAnalyticsAdapter*>& Adapters() const { return _adapters; }
    // Adds a destination (RunInstant and RunDelayed add theirs; tests add recorders).
    void AddAdapter(IAnalyticsAdapter& adapter);
    // The pending ad outcome's priority (0 when none) and whether its delay is running.
    int PendingPriority() const { return _priority; }
    bool IsAdOutcomePending() const { return static_cast<bool>(_adsRoutine); }

private:
    template <class F> void Dispatch(AnalyticType analyticType, F&& call);
    Engine::Routine AddAppsFlyer_co(float delay);
    Engine::Routine SendVideoAdsWatch_co(AnalyticType analyticType);
    static int GameSeconds();

    std::vector<IAnalyticsAdapter*> _adapters;
    Settings::IntegrationSettings _settings;
    AbGroupSupplier _abGroupParam;
    std::string _placement;
    std::string _adType;
    std::string _result;
    std::int32_t _priority = 0;
    std::int32_t _levelStartTime = -1;
    std::int32_t _stageStartTime = -1;
    Engine::RoutineHandle _adsRoutine;
};

}  // namespace Orbel::Client::Integration::Runtime::Analytics
