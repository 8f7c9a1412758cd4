/*
 * Routes game events to the registered destination adapters. RunService has to come first, because
 * RunInstant and the AppsFlyer routine read their keys from the settings it copies; each of those
 * two switches on an SDK launcher object and then registers an adapter. Event methods write a log
 * line and go through Dispatch, which calls the adapters present at that moment, so nothing is
 * queued for one added later. Level and stage starts leave a time behind for the next finish, and
 * ad outcomes other than banners wait in fields until a routine sends them.
 */
#include "integration/analytics/analytics_service.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/time.h"
#include "integration/analytics/app_metrica_adapter.h"
#include "integration/analytics/app_metrica_ext.h"
#include "integration/analytics/apps_flyer_adapter.h"
#include "sdk/appsflyer/apps_flyer.h"

#include <cmath>

namespace Orbel::Client::Integration::Runtime::Analytics {
namespace {

const char* TypeName(AnalyticType t) { return AnalyticTypeName(t); }

}  // namespace

// Calls back once for each adapter whose type shares a bit with the request, in the order they
// were added. All (3) reaches an AppsFlyer adapter because 3 & 2 = 2, while None (0) reaches no
// adapter, though the event is still logged.
template <class F> void AnalyticsService::Dispatch(AnalyticType analyticType, F&& call)
{
    for (IAnalyticsAdapter* adapter : _adapters)
        if (SharesDestination(adapter->GetAnalyticType(), analyticType)) call(*adapter);
}

// Drops the fraction, so durations are differences of truncated times: a start at 12.9 and a
// finish at 15.1 give 15 - 12 = 3, although 2.2 seconds passed.
int AnalyticsService::GameSeconds() { return static_cast<int>(std::trunc(Engine::Time::TimeAsDouble())); }

// Keeps a bare pointer and takes no ownership, so the adapter must stay alive as long as events
// can be dispatched. Adding the same adapter twice would deliver its events twice.
void AnalyticsService::AddAdapter(IAnalyticsAdapter& adapter) { _adapters.push_back(&adapter); }

// Only stores a copy of the settings; no destination starts here.
void AnalyticsService::RunService(const Settings::IntegrationSettings& settings)
{
    Engine::Log::Info("[ANALYTICS] -> Service run");
    _settings = settings;
}

void AnalyticsService::RunInstant()
{
    Engine::Log::Info("[ANALYTICS] -> Add AppMetrica Launcher");
    Engine::GameObject* launcherObject = Engine::GameObject::Create("AppMetricaLauncher", &GetGameObject());
    // The object stays inactive while the launcher's fields are filled in, because
    // AppMetricaExt::Awake reads the key and timeout when it activates the SDK.
    launcherObject->SetActive(false);
    auto* launcher = launcherObject->AddComponent<AppMetricaExt>();
    launcher->ApiKey = _settings.appMetricaApiKey;
    launcher->SessionTimeoutSec = _settings.appMetricaSessionTimeoutSec;
    launcherObject->SetActive(true);

    // The adapter sits on the service's own object, not on the launcher's. It comes after the
    // launcher is switched on, since its Initialize already talks to the SDK.
    auto* adapter = GetGameObject().AddComponent<AppMetricaAdapter>();
    AddAdapter(*adapter);
    adapter->Initialize(_settings);
}

// Returns without waiting for the delay. Events raised before the routine has added its adapter do
// not reach AppsFlyer, even when sent with All.
void AnalyticsService::RunDelayed(float delay)
{
    Engine::Log::Info("[ANALYTICS] -> Add AppsFlyer Launcher");
    StartCoroutine(AddAppsFlyer_co(delay));
}

Engine::Routine AnalyticsService::AddAppsFlyer_co(float delay)
{
    // A zero or negative delay skips the wait.
    if (delay > 0) co_await Engine::WaitForSeconds{delay};
    Engine::Log::Info("[ANALYTICS] -> Add AppsFlyer Launcher delayed");
    Engine::GameObject* launcherObject = Engine::GameObject::Create("AppsFlyerLauncher", &GetGameObject());
    // As in RunInstant, the key and app id are in place before the launcher object becomes active.
    launcherObject->SetActive(false);
    auto* launcher = launcherObject->AddComponent<Sdk::AppsFlyer::AppsFlyerLauncher>();
    launcher->devKey = _settings.appsFlyerDevKey;
    launcher->appId = _settings.appsFlyerAppId;
    launcher->getConversionData = true;
    launcherObject->SetActive(true);

    auto* adapter = GetGameObject().AddComponent<AppsFlyerAdapter>();
    AddAdapter(*adapter);
    adapter->Initialize(_settings);
    co_await Engine::NextFrame{};
}

void AnalyticsService::VideoAdsAvailable(
    const std::string& adType, const std::string& placement, const std::string& result, AnalyticType analyticType)
{
    Engine::Log::Info("[ANALYTICS] -> VideoAdsAvailable - ad_type: {}, placement: {}, result: {}, analyticType: {}",
        adType, placement, result, TypeName(analyticType));
    Dispatch(analyticType, [&](IAnalyticsAdapter& a) { a.VideoAdsAvailable(adType, placement, result); });
}

void AnalyticsService::VideoAdsStarted(
    const std::string& adType, const std::string& placement, const std::string& result, AnalyticType analyticType)
{
    Engine::Log::Info("[ANALYTICS] -> VideoAdsStarted - ad_type: {}, placement: {}, result: {}, analyticType: {}",
        adType, placement, result, TypeName(analyticType));
    Dispatch(analyticType, [&](IAnalyticsAdapter& a) { a.VideoAdsStared(adType, placement, result); });
}

// Banner outcomes go out at once, while the others are held back and merged. For example, an
// outcome of priority 1 is stored and starts the one-second wait; one of priority 2 arriving
// meanwhile replaces it, and only the second is sent.
void AnalyticsService::VideoAdsWatch(const std::string& adType, const std::string& placement, const std::string& result,
    int priority, AnalyticType analyticType)
{
    Engine::Log::Info("[ANALYTICS] -> try VideoAdsWatch - ad_type: {}, placement: {}, result: {}, analyticType: {}",
        adType, placement, result, TypeName(analyticType));
    // Banners bypass the stored outcome, so they neither replace a pending one nor start the wait.
    if (adType == "banner") {
        Dispatch(analyticType, [&](IAnalyticsAdapter& a) { a.VideoAdsWatch(adType, placement, result); });
        return;
    }
    // A click and a close of the same ad arrive within moments of each other: keep the outcome
    // that says more (the click) and send it once, a second after the first of them.
    if (priority <= _priority) return;
    _adType = adType;
    _placement = placement;
    _result = result;
    _priority = priority;
    // A better outcome only overwrites the fields; it does not restart the wait, so repeated
    // outcomes cannot push the sending back.
    if (!_adsRoutine) _adsRoutine = StartCoroutine(SendVideoAdsWatch_co(analyticType));
}

// Reads the outcome from the fields after the wait, not from arguments, and so sends the last one
// that VideoAdsWatch accepted.
Engine::Routine AnalyticsService::SendVideoAdsWatch_co(AnalyticType analyticType)
{
    co_await Engine::WaitForSeconds{1.0f};
    Engine::Log::Info("[ANALYTICS] -> sent VideoAdsWatch - ad_type: {}, placement: {}, result: {}, analyticType: {}",
        _adType, _placement, _result, TypeName(analyticType));
    Dispatch(analyticType, [&](IAnalyticsAdapter& a) { a.VideoAdsWatch(_adType, _placement, _result); });
    // Both resets are needed before the next ad: with the handle still set no new wait would
    // start, and with the old priority kept an outcome of equal or lower priority would be
    // dropped.
    _adsRoutine = {};
    _priority = 0;
}

void AnalyticsService::RateUs(const std::string& showReason, int rateResult, AnalyticType analyticType)
{
    Engine::Log::Info("[ANALYTICS] -> RateUs - show_reason: {}, rate_result: {}, analyticType: {}", showReason,
        rateResult, TypeName(analyticType));
    Dispatch(analyticType, [&](IAnalyticsAdapter& a) { a.RateUs(showReason, rateResult); });
}

void AnalyticsService::LevelStart(const std::optional<LevelInfo>& levelInfo, AnalyticType analyticType)
{
    // A second start without a finish in between overwrites the time, so the duration counts from
    // the latest start.
    _levelStartTime = GameSeconds();
    Engine::Log::Info(
        "[ANALYTICS] -> LevelStart - level_info: {}, analyticType: {}", ToString(levelInfo), TypeName(analyticType));
    Dispatch(analyticType, [&](IAnalyticsAdapter& a) { a.LevelStart(levelInfo); });
}

void AnalyticsService::LevelFinish(const std::optional<LevelInfo>& levelInfo, const std::string& result, int progress,
    int continueCount, AnalyticType analyticType)
{
    // Stays -1 when no start is on record, which tells an unknown duration apart from a level
    // finished within the same second (0).
    int time = -1;
    // Zero is a valid start time, in the first second of game time, so the test is >= 0 and -1
    // marks "not started".
    if (_levelStartTime >= 0) {
        time = GameSeconds() - _levelStartTime;
        // Uses up the start: a second finish without a new start reports -1.
        _levelStartTime = -1;
    }
    Engine::Log::Info(
        "[ANALYTICS] -> LevelFinish - level_info: {}, result: {}, time: {}, progress: {}, continue: {}, analyticType: {}",
        ToString(levelInfo), result, time, progress, continueCount, TypeName(analyticType));
    Dispatch(
        analyticType, [&](IAnalyticsAdapter& a) { a.LevelFinish(levelInfo, result, time, progress, continueCount); });
}

void AnalyticsService::StageStart(
    const std::optional<LevelInfo>& levelInfo, const std::optional<StageInfo>& stageInfo, AnalyticType analyticType)
{
    // Kept apart from the level's start time, so stages can start and finish inside a level
    // without disturbing its duration.
    _stageStartTime = GameSeconds();
    Engine::Log::Info("[ANALYTICS] -> StageStart - level_info: {}, stage_info: {}, analyticType: {}",
        ToString(levelInfo), ToString(stageInfo), TypeName(analyticType));
    Dispatch(analyticType, [&](IAnalyticsAdapter& a) { a.StageStart(levelInfo, stageInfo); });
}

void AnalyticsService::StageFinish(const std::optional<LevelInfo>& levelInfo, const std::optional<StageInfo>& stageInfo,
    const std::string& result, int progress, int continueCount, AnalyticType analyticType)
{
    int time = -1;
    if (_stageStartTime >= 0) {
        time = GameSeconds() - _stageStartTime;
        // The next stage needs its own StageStart to get a duration; the level's clock is
        // untouched.
        _stageStartTime = -1;
    }
    Engine::Log::Info("[ANALYTICS] -> StageFinish - level_info: {}, stage_info: {}, result: {}, time: {}, progress: {}, "
                      "continue: {}, analyticType: {}",
        ToString(levelInfo), ToString(stageInfo), result, time, progress, continueCount, TypeName(analyticType));
    Dispatch(analyticType,
        [&](IAnalyticsAdapter& a) { a.StageFinish(levelInfo, stageInfo, result, time, progress, continueCount); });
}

void AnalyticsService::Tutorial(const std::string& stepName, AnalyticType analyticType)
{
    Engine::Log::Info("[ANALYTICS] -> Tutorial - step_name: {}, analyticType: {}", stepName, TypeName(analyticType));
    Dispatch(analyticType, [&](IAnalyticsAdapter& a) { a.Tutorial(stepName); });
}

void AnalyticsService::Technical(const std::string& stepName, bool firstStart, AnalyticType analyticType)
{
    Engine::Log::Info("[ANALYTICS] -> Technical - step_name: {}, first_start: {}, analyticType: {}", stepName,
        Engine::BoolText(firstStart), TypeName(analyticType));
    Dispatch(analyticType, [&](IAnalyticsAdapter& a) { a.Technical(stepName, firstStart); });
}

void AnalyticsService::LevelUp(int level, AnalyticType analyticType)
{
    Engine::Log::Info("[ANALYTICS] -> LevelUp - level: {}, analyticType: {}", level, TypeName(analyticType));
    Dispatch(analyticType, [&](IAnalyticsAdapter& a) { a.LevelUp(level); });
}

void AnalyticsService::Errors(
    const std::string& type, const std::string& place, const std::string& errorName, AnalyticType analyticType)
{
    Engine::Log::Info("[ANALYTICS] -> Errors - type: {}, place: {}, error_name: {}, analyticType: {}", type, place,
        errorName, TypeName(analyticType));
    Dispatch(analyticType, [&](IAnalyticsAdapter& a) { a.Errors(type, place, errorName); });
}

void AnalyticsService::SkinUnlock(const std::string& skinType, const std::string& skinName,
    const std::string& skinRarity, const std::string& unlockType, AnalyticType analyticType)
{
    Engine::Log::Info(
        "[ANALYTICS] -> SkinUnlock - skin_type: {}, skin_name: {}, skin_rarity: {}, unlock_type: {}, analyticType: {}",
        skinType, skinName, skinRarity, unlockType, TypeName(analyticType));
    Dispatch(analyticType, [&](IAnalyticsAdapter& a) { a.SkinUnlock(skinType, skinName, skinRarity, unlockType); });
}

void AnalyticsService::AbGroup(const std::string& eventName, const std::string& abGroupName, AnalyticType analyticType)
{
    Engine::Log::Info("[ANALYTICS] -> AbGroup - action: {}, ab_group_name: {}, analyticType: {}", eventName,
        abGroupName, TypeName(analyticType));
    Dispatch(analyticType, [&](IAnalyticsAdapter& a) { a.AbGroup(eventName, abGroupName); });
}

// The parameters are passed on to the adapters but left out of the log line. What sendInstant
// means is up to each adapter; the AppMetrica one flushes the SDK's buffer.
void AnalyticsService::CustomEvent(
    const std::string& eventName, const EventParams& eventParams, bool sendInstant, AnalyticType analyticType)
{
    Engine::Log::Info("[ANALYTICS] -> CustomEvent - action: {}, analyticType: {}", eventName, TypeName(analyticType));
    Dispatch(analyticType, [&](IAnalyticsAdapter& a) { a.CustomEvent(eventName, eventParams, sendInstant); });
}

// Returns a callable function even when none was set or an empty one was passed in; the fallback
// yields an empty string. It is static because the method returns a reference, which must outlive
// the call.
const IAnalyticsService::AbGroupSupplier& AnalyticsService::AbGroupParam() const
{
    static const AbGroupSupplier EMPTY = [] { return std::string(); };
    return _abGroupParam ? _abGroupParam : EMPTY;
}

void AnalyticsService::SetAbGroupParam(AbGroupSupplier supplier) { _abGroupParam = std::move(supplier); }

}  // namespace Orbel::Client::Integration::Runtime::Analytics
