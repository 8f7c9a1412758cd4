/*
 * Declares the interface through which analytics events reach one SDK, passed as plain arguments,
 * optional level and stage descriptors, or an ordered JSON value for custom events. Every
 * operation is pure virtual, so a destination must override them all, with an empty body for
 * events it does not send, as AppsFlyerAdapter does. Initialize receives the integration settings,
 * from which a destination takes its own values.
 */
#pragma once
// One analytics destination: turns each event into the destination SDK's own call.

#include "integration/analytics/analytic_type.h"
#include "integration/analytics/level_info.h"
#include "integration/analytics/stage_info.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace Orbel::Client::Integration::Runtime::Settings {
// A forward declaration is enough because Initialize takes the settings by reference; an
// implementation that reads them includes the full header.
class IntegrationSettings;
}

namespace Orbel::Client::Integration::Runtime::Analytics {

// Parameters of a custom event: a JSON object (keys in the order added, values keep their
// type), or null when the event has none.
using EventParams = nlohmann::ordered_json;

class IAnalyticsAdapter {
public:
    virtual ~IAnalyticsAdapter() = default;

    virtual AnalyticType GetAnalyticType() const = 0;
    virtual void Initialize(const Settings::IntegrationSettings& settings) = 0;
    virtual void VideoAdsAvailable(const std::string& adType, const std::string& placement, const std::string& result)
        = 0;
    virtual void VideoAdsStared(const std::string& adType, const std::string& placement, const std::string& result) = 0;
    // Unlike the service's VideoAdsWatch there is no priority here, so an adapter cannot rank
    // competing outcomes itself.
    virtual void VideoAdsWatch(const std::string& adType, const std::string& placement, const std::string& result) = 0;
    virtual void RateUs(const std::string& showReason, int rateResult) = 0;
    virtual void LevelStart(const std::optional<LevelInfo>& levelInfo) = 0;
    // The service's LevelFinish has no time argument, so the caller of this one has to supply it.
    virtual void LevelFinish(
        const std::optional<LevelInfo>& levelInfo, const std::string& result, int time, int progress, int continueCount)
        = 0;
    virtual void StageStart(const std::optional<LevelInfo>& levelInfo, const std::optional<StageInfo>& stageInfo) = 0;
    virtual void StageFinish(const std::optional<LevelInfo>& levelInfo, const std::optional<StageInfo>& stageInfo,
        const std::string& result, int time, int progress, int continueCount)
        = 0;
    virtual void Tutorial(const std::string& stepName) = 0;
    virtual void Technical(const std::string& stepName, bool firstStart) = 0;
    virtual void LevelUp(int level) = 0;
    virtual void Errors(const std::string& type, const std::string& place, const std::string& errorName) = 0;
    virtual void SkinUnlock(const std::string& skinType, const std::string& skinName, const std::string& skinRarity,
        const std::string& unlockType)
        = 0;
    virtual void AbGroup(const std::string& eventName, const std::string& abGroupName) = 0;
    // eventParams may be null, so check is_object before walking its items.
    virtual void CustomEvent(const std::string& eventName, const EventParams& eventParams, bool sendInstant) = 0;
};

}  // namespace Orbel::Client::Integration::Runtime::Analytics
