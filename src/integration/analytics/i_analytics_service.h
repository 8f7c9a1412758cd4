#pragma once
// The one entry point through which the game reports analytics events. Every event operation
// ends with the set of destinations. Reached as IntegrationSubsystem::Instance()->AnalyticsService().

#include "integration/analytics/i_analytics_adapter.h"

#include <functional>

namespace Orbel::Client::Integration::Runtime::Analytics {

class IAnalyticsService {
public:
    virtual ~IAnalyticsService() = default;

    virtual void RunService(const Settings::IntegrationSettings& settings) = 0;
    // Starts AppMetrica (the framework calls it once it is up).
    virtual void RunInstant() = 0;
    // Starts AppsFlyer after `delay` seconds of game time (the ads start-up calls it).
    virtual void RunDelayed(float delay) = 0;
    virtual void VideoAdsAvailable(
        const std::string& adType, const std::string& placement, const std::string& result, AnalyticType analyticType)
        = 0;
    virtual void VideoAdsStarted(
        const std::string& adType, const std::string& placement, const std::string& result, AnalyticType analyticType)
        = 0;
    // Outcomes of one ad are coalesced over one second, the highest priority winning.
    virtual void VideoAdsWatch(const std::string& adType, const std::string& placement, const std::string& result,
        int priority, AnalyticType analyticType)
        = 0;
    virtual void RateUs(const std::string& showReason, int rateResult, AnalyticType analyticType) = 0;
    virtual void LevelStart(const std::optional<LevelInfo>& levelInfo, AnalyticType analyticType) = 0;
    virtual void LevelFinish(const std::optional<LevelInfo>& levelInfo, const std::string& result, int progress,
        int continueCount, AnalyticType analyticType)
        = 0;
    virtual void StageStart(
        const std::optional<LevelInfo>& levelInfo, const std::optional<StageInfo>& stageInfo, AnalyticType analyticType)
        = 0;
    virtual void StageFinish(const std::optional<LevelInfo>& levelInfo, const std::optional<StageInfo>& stageInfo,
        const std::string& result, int progress, int continueCount, AnalyticType analyticType)
        = 0;
    virtual void Tutorial(const std::string& stepName, AnalyticType analyticType) = 0;
    virtual void Technical(const std::string& stepName, bool firstStart, AnalyticType analyticType) = 0;
    virtual void LevelUp(int level, AnalyticType analyticType) = 0;
    virtual void Errors(
        const std::string& type, const std::string& place, const std::string& errorName, AnalyticType analyticType)
        = 0;
    virtual void SkinUnlock(const std::string& skinType, const std::string& skinName, const std::string& skinRarity,
        const std::string& unlockType, AnalyticType analyticType)
        = 0;
    virtual void AbGroup(const std::string& eventName, const std::string& abGroupName, AnalyticType analyticType) = 0;
    virtual void CustomEvent(
        const std::string& eventName, const EventParams& eventParams, bool sendInstant, AnalyticType analyticType)
        = 0;

    // A supplier of the player's A/B group name. Unset, it reads as one that returns "".
    using AbGroupSupplier = std::function<std::string()>;
    virtual const AbGroupSupplier& AbGroupParam() const = 0;
    virtual void SetAbGroupParam(AbGroupSupplier supplier) = 0;
};

}  // namespace Orbel::Client::Integration::Runtime::Analytics
