/*
 * Translates adapter calls into AppMetrica events. A typical method builds a parameter map with
 * keys from AnalyticsEvents and hands it to Report, which sends it to the SDK instance held by
 * AppMetricaExt and flushes if asked. The three video ad methods share AdEvent, which adds the
 * connection state. CustomEvent talks to the SDK directly, since its name and parameters come from
 * the caller.
 */
#include "integration/analytics/app_metrica_adapter.h"

#include "engine/device_info.h"
#include "integration/analytics/analytics_events.h"
#include "integration/analytics/app_metrica_ext.h"
#include "integration/utils/internet_status_service.h"

namespace Orbel::Client::Integration::Runtime::Analytics {
namespace {

using E = AnalyticsEvents;

// Starts as an empty JSON object, not null, so an event to which no level or stage was added still
// reports an object.
EventParams NewMap() { return EventParams::object(); }

// Without a running status service the answer is false, so "connection": false can also mean that
// the state is unknown.
bool IsConnected()
{
    auto* monitor = Utils::InternetStatusService::Instance();
    return monitor && monitor->IsConnectedToInternet();
}

}  // namespace

// Needs nothing from the settings: the launcher has already passed the key and timeout to the SDK.
// The install id serves as the profile id, which ties events to an installation.
void AppMetricaAdapter::Initialize(const Settings::IntegrationSettings&)
{
    AppMetricaExt::Instance().SetUserProfileID(Engine::DeviceInfo::InstallId());
}

void AppMetricaAdapter::Report(const char* eventName, const EventParams& parameters, bool flush)
{
    Sdk::AppMetrica::IAppMetrica& sdk = AppMetricaExt::Instance();
    sdk.ReportEvent(eventName, parameters);
    // The flush follows the report so that the buffer being sent already includes this event.
    if (flush) sdk.SendEventsBuffer();
}

void AppMetricaAdapter::AdEvent(
    const char* eventName, const std::string& adType, const std::string& placement, const std::string& result)
{
    EventParams p = NewMap();
    p[E::AD_TYPE] = adType;
    p[E::PLACEMENT] = placement;
    p[E::RESULT] = result;
    p[E::CONNECTION] = IsConnected();
    // Ad events are left in the SDK's buffer instead of forcing a send for each one.
    Report(eventName, p, false);
}

void AppMetricaAdapter::VideoAdsAvailable(
    const std::string& adType, const std::string& placement, const std::string& result)
{
    AdEvent(E::VIDEO_ADS_AVAILABLE, adType, placement, result);
}

void AppMetricaAdapter::VideoAdsStared(const std::string& adType, const std::string& placement, const std::string& result)
{
    AdEvent(E::VIDEO_ADS_STARTED, adType, placement, result);
}

void AppMetricaAdapter::VideoAdsWatch(const std::string& adType, const std::string& placement, const std::string& result)
{
    AdEvent(E::VIDEO_ADS_WATCH, adType, placement, result);
}

void AppMetricaAdapter::RateUs(const std::string& showReason, int rateResult)
{
    EventParams p = NewMap();
    p[E::SHOW_REASON] = showReason;
    p[E::RATE_RESULT] = rateResult;
    Report(E::RATE_US, p, false);
}

// Without level info the event is still reported, with an empty map.
void AppMetricaAdapter::LevelStart(const std::optional<LevelInfo>& levelInfo)
{
    EventParams p = NewMap();
    LevelInfo::ParseAndAddLevelInfo(levelInfo, p);
    Report(E::LEVEL_START, p, true);
}

// The time is passed through as received, so a finish without a recorded start is reported with
// "time": -1.
void AppMetricaAdapter::LevelFinish(
    const std::optional<LevelInfo>& levelInfo, const std::string& result, int time, int progress, int continueCount)
{
    EventParams p = NewMap();
    LevelInfo::ParseAndAddLevelInfo(levelInfo, p);
    p[E::RESULT] = result;
    p[E::TIME] = time;
    p[E::PROGRESS] = progress;
    p[E::CONTINUE] = continueCount;
    Report(E::LEVEL_FINISH, p, true);
}

// Level keys come before stage keys, and either group is left out when its info is missing.
void AppMetricaAdapter::StageStart(const std::optional<LevelInfo>& levelInfo, const std::optional<StageInfo>& stageInfo)
{
    EventParams p = NewMap();
    LevelInfo::ParseAndAddLevelInfo(levelInfo, p);
    StageInfo::ParseAndAddStageInfo(stageInfo, p);
    Report(E::STAGE_START, p, true);
}

void AppMetricaAdapter::StageFinish(const std::optional<LevelInfo>& levelInfo,
    const std::optional<StageInfo>& stageInfo, const std::string& result, int time, int progress, int continueCount)
{
    EventParams p = NewMap();
    LevelInfo::ParseAndAddLevelInfo(levelInfo, p);
    StageInfo::ParseAndAddStageInfo(stageInfo, p);
    p[E::RESULT] = result;
    p[E::TIME] = time;
    p[E::PROGRESS] = progress;
    p[E::CONTINUE] = continueCount;
    Report(E::STAGE_FINISH, p, true);
}

void AppMetricaAdapter::Tutorial(const std::string& stepName)
{
    EventParams p = NewMap();
    p[E::STEP_NAME] = stepName;
    Report(E::TUTORIAL, p, true);
}

void AppMetricaAdapter::Technical(const std::string& stepName, bool firstStart)
{
    EventParams p = NewMap();
    p[E::STEP_NAME] = stepName;
    p[E::FIRST_START] = firstStart;
    Report(E::TECHNICAL, p, true);
}

void AppMetricaAdapter::LevelUp(int level)
{
    EventParams p = NewMap();
    p[E::LEVEL] = level;
    Report(E::LEVEL_UP, p, false);
}

// Flushed at once, so an error report does not wait in the buffer for later events.
void AppMetricaAdapter::Errors(const std::string& type, const std::string& place, const std::string& errorName)
{
    EventParams p = NewMap();
    p[E::TYPE] = type;
    p[E::PLACE] = place;
    p[E::ERROR_NAME] = errorName;
    Report(E::ERRORS, p, true);
}

void AppMetricaAdapter::SkinUnlock(const std::string& skinType, const std::string& skinName,
    const std::string& skinRarity, const std::string& unlockType)
{
    EventParams p = NewMap();
    p[E::SKIN_TYPE] = skinType;
    p[E::SKIN_NAME] = skinName;
    p[E::SKIN_RARITY] = skinRarity;
    p[E::UNLOCK_TYPE] = unlockType;
    Report(E::SKIN_UNLOCK, p, false);
}

// The eventName argument becomes the "action" parameter; the reported event is "ab_group" whatever
// its value.
void AppMetricaAdapter::AbGroup(const std::string& eventName, const std::string& abGroupName)
{
    EventParams p = NewMap();
    p[E::ACTION] = eventName;
    p[E::AB_GROUP_NAME] = abGroupName;
    Report(E::AB_GROUP, p, true);
}

void AppMetricaAdapter::CustomEvent(const std::string& eventName, const EventParams& eventParams, bool sendInstant)
{
    EventParams p = NewMap();
    // Anything but an object is ignored and the event goes out with an empty map. Without this
    // check an array would be copied in under its indices, as "0", "1" and so on.
    if (eventParams.is_object())
        for (const auto& [key, value] : eventParams.items()) p[key] = value;
    Sdk::AppMetrica::IAppMetrica& sdk = AppMetricaExt::Instance();
    sdk.ReportEvent(eventName, p);
    if (sendInstant) sdk.SendEventsBuffer();
}

}  // namespace Orbel::Client::Integration::Runtime::Analytics
