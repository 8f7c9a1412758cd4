/*
 * Drives a mediation SDK from start-up to the end of each ad. RunService stores the settings and
 * must come before RunServiceManual, which subscribes to the SDK's initialized event and asks for
 * tracking permission; the answer starts DelayedStart_co, which initializes the SDK, and the
 * initialized event starts SetUpAds_co. ShowVideo then decides whether an ad may run, and the SDK
 * event handlers report its outcome and load the next one. _videoPlaying, _placement and
 * _rewardCallback carry the current request from ShowVideo to those handlers.
 */
#include "integration/ads/ads_service.h"

#include "engine/log.h"
#include "engine/time.h"
#include "integration/analytics/i_analytics_service.h"
#include "integration/subsystem/integration_subsystem.h"
#include "integration/utils/app_tracking_transparency.h"
#include "integration/utils/internet_status_service.h"
#include "sdk/ads/house_ads_sdk.h"

namespace Orbel::Client::Integration::Runtime::Ads {
namespace {

// Ad pacing reads game time as it was at the start of the frame.
float Now() { return Engine::Time::GetTime(); }

// No monitor counts as offline, which makes rewarded videos unavailable in ShowVideo.
bool IsConnected()
{
    auto* monitor = Utils::InternetStatusService::Instance();
    return monitor && monitor->IsConnectedToInternet();
}

}  // namespace

// Chosen afresh on every call, so changing the SDK after the handlers are subscribed would send
// loads to one SDK while the service listens to another.
Sdk::Ads::IMediationSdk& AdsService::GetSdk() const
{
    return _sdk ? *_sdk : static_cast<Sdk::Ads::IMediationSdk&>(Sdk::Ads::HouseAdsSdk::Shared());
}

// Stores a matching removal for OnDestroy to run. It keeps a reference to the event, so the SDK's
// events must outlive this component's subscriptions.
template <class Event, class Handler> void AdsService::Subscribe(Event& event, Handler handler)
{
    std::uint64_t id = event.Add(std::move(handler));
    _unsubscribe.push_back([&event, id] { event.Remove(id); });
}

// Invoke finds these methods by string, so each name must match the retry and delay calls below
// letter for letter, "CreteBanner" included.
void AdsService::Awake()
{
    RegisterInvokable("LoadInterstitial", [this] { LoadInterstitial(); });
    RegisterInvokable("LoadRewardedAd", [this] { LoadRewardedAd(); });
    RegisterInvokable("CreteBanner", [this] { CreteBanner(); });
    RegisterInvokable("ShowBanner", [this] { ShowBanner(); });
}

void AdsService::OnDestroy()
{
    // The handlers hold a bare this pointer, so they have to leave the SDK's events before the
    // component is gone.
    for (auto& unsubscribe : _unsubscribe) unsubscribe();
    _unsubscribe.clear();
}

void AdsService::RunService(const Settings::IntegrationSettings& settings)
{
    Engine::Log::Info("[ADS] -> Service run");
    _settings = settings;
    // Starts both clocks one full delay in the past, so the gap is already over. With a delay of
    // 30 at second 5 both become -25, and at second 6 the elapsed time is 31.
    _lastRewardedTime = _lastInterstitialTime = Now() - static_cast<float>(_settings.InterstitialDelay());
}

void AdsService::RunServiceManual()
{
    // Subscribed before the permission request, so the handler is in place when DelayedStart_co
    // initializes the SDK.
    Subscribe(GetSdk().Events().sdkInitialized, [this] {
        Engine::Log::Info("[ADS] -> OnSdkInitializedEvent");
        StartCoroutine(SetUpAds_co());
    });
    // The answer may arrive after the component has been destroyed, so the callback holds a weak
    // reference and checks it.
    Engine::WeakRef<AdsService> self(this);
    // Whatever the answer, it only decides when the start-up goes on, never whether.
    Utils::AppTrackingTransparency::RequestTrackingAuthorization(
        [self](Utils::TrackingAuthorizationStatus) {
            if (AdsService* ads = self.Get(); ads && !ads->IsDestroyed()) ads->StartCoroutine(ads->DelayedStart_co());
        },
        false);
}

Engine::Routine AdsService::DelayedStart_co()
{
    co_await Engine::WaitForSeconds{1.0f};
    // Looked up after the wait, when the subsystem may have changed. Without analytics the ads
    // still start.
    auto* subsystem = Subsystem::IntegrationSubsystem::Instance();
    if (subsystem && subsystem->AnalyticsService())
        subsystem->AnalyticsService()->RunDelayed(0);
    else
        Engine::Log::Warning("[ADS] -> No analytics service: AppsFlyer is not started");
    Sdk::Ads::IMediationSdk& s = GetSdk();
    s.SetSdkKey(_settings.mediationSdkKey);
    s.SetHasUserConsent(true);
    s.InitializeSdk();
}

// Sets up one ad format at a time. Each format's handlers are subscribed before its first load,
// because a failed load is retried by a handler and the waits here depend on those retries.
Engine::Routine AdsService::SetUpAds_co()
{
    SubscribeInterstitialEvents();
    _setUpStage = 1;
    if (_settings.loadInterstitialOnStart) {
        LoadInterstitial();
        // No time limit: until an interstitial has loaded once, the set-up goes no further.
        co_await Engine::WaitUntil([this] { return IsInterstitialVideoReady(); });
    }
    SubscribeRewardedEvents();
    _setUpStage = 2;
    if (_settings.loadRewardedOnStart) {
        LoadRewardedAd();
        co_await Engine::WaitUntil([this] { return IsRewardVideoReady(); });
    }
    SubscribeBannerEvents();
    _setUpStage = 3;
    if (_settings.createBannerOnStart) CreteBanner();
    co_await Engine::NextFrame{};
    _setUpStage = 4;
}

void AdsService::MuteOn()
{
    GetSdk().SetMuted(true);
    if (_onMuteGame) _onMuteGame(true);
}

void AdsService::MuteOff()
{
    GetSdk().SetMuted(false);
    if (_onMuteGame) _onMuteGame(false);
}

// The placement reported is the one kept by the latest ShowVideo that got past the playing check.
void AdsService::DisplayFailed(const char* adType, int code)
{
    // The ad announced by OnVideoAdsStarted never came: let whoever waits for its end go on.
    _onVideoAdsDisplayFailed(adType, _placement, code);
}

void AdsService::SubscribeInterstitialEvents()
{
    Sdk::Ads::MediationEvents& e = GetSdk().Events();
    Subscribe(e.interstitialDisplayed, [this](const std::string&) {
        Engine::Log::Info("[ADS] -> OnInterstitialDisplayedEvent");
        _lastInterstitialTime = Now();
    });
    Subscribe(e.interstitialLoaded, [](const std::string&) { Engine::Log::Info("[ADS] -> OnInterstitialLoadedEvent"); });
    Subscribe(e.interstitialLoadFailed, [this](const std::string&, int code) {
        Engine::Log::Info("[ADS] -> Interstitial Ad Load Failed: {}", code);
        // Each failure schedules one more load, with no limit on attempts, so loading goes on
        // until it succeeds.
        Invoke("LoadInterstitial", RETRY_DELAY);
    });
    Subscribe(e.interstitialDisplayFailed, [this](const std::string&, int code) {
        Engine::Log::Info("[ADS] -> OnInterstitialAdFailedToDisplayEvent");
        // Cleared before the failure is reported, so a listener that calls ShowVideo again is not
        // turned away as if an ad were still playing.
        _videoPlaying = false;
        LoadInterstitial();
        DisplayFailed(INTERSTITIAL, code);
    });
    Subscribe(e.interstitialHidden, [this](const std::string&) {
        Engine::Log::Info("[ADS] -> OnInterstitialHiddenEvent");
        // An interstitial has no reward to earn, so closing it counts as watched. _videoPlaying is
        // still set here, so a listener calling ShowVideo gets true at once and no new ad.
        _onVideoAdsWatch(INTERSTITIAL, _placement, WATCHED, 1);
        _videoPlaying = false;
        LoadInterstitial();
        // Moves the pacing clock from the ad's start to its end: closed at second 90 with a delay
        // of 30, the next may come at 120.
        _lastInterstitialTime = Now();
        MuteOff();
    });
    Subscribe(e.interstitialClicked, [this](const std::string&) {
        Engine::Log::Info("[ADS] -> OnInterstitialClickEvent");
        _onVideoAdsWatch(INTERSTITIAL, _placement, CLICKED, 3);
        LoadInterstitial();
        _lastInterstitialTime = Now();
        MuteOff();
    });
}

void AdsService::SubscribeRewardedEvents()
{
    Sdk::Ads::MediationEvents& e = GetSdk().Events();
    Subscribe(e.rewardedLoaded, [](const std::string&) {});
    Subscribe(e.rewardedLoadFailed, [this](const std::string&, int code) {
        Engine::Log::Info("[ADS] -> Rewarded Ad Load Failed: {}", code);
        Invoke("LoadRewardedAd", RETRY_DELAY);
    });
    Subscribe(e.rewardedDisplayFailed, [this](const std::string&, int code) {
        _videoPlaying = false;
        LoadRewardedAd();
        DisplayFailed(REWARDED, code);
    });
    Subscribe(e.rewardedDisplayed, [this](const std::string&) { _lastRewardedTime = Now(); });
    Subscribe(e.rewardedClicked, [this](const std::string&) {
        _onVideoAdsWatch(REWARDED, _placement, CLICKED, 3);
        _lastRewardedTime = Now();
        MuteOff();
    });
    Subscribe(e.rewardedHidden, [this](const std::string&) {
        // The reward flag tells a finished video from an abandoned one, so it must be read before
        // it is reset below for the next video.
        _onVideoAdsWatch(REWARDED, _placement, _isRewardReceived ? WATCHED : CANCELED, 1);
        _videoPlaying = false;
        _isRewardReceived = false;
        LoadRewardedAd();
        _lastRewardedTime = Now();
        MuteOff();
    });
    Subscribe(e.rewardedReceivedReward, [this](const std::string&, const Sdk::Ads::Reward&) {
        _isRewardReceived = true;
        // The reward is granted on the SDK's reward event and not on closing, so a video closed
        // without that event grants nothing.
        if (_rewardCallback) _rewardCallback();
        _lastRewardedTime = Now();
    });
}

void AdsService::SubscribeBannerEvents()
{
    Sdk::Ads::MediationEvents& e = GetSdk().Events();
    Subscribe(e.bannerLoaded, [this](const std::string&) {
        // Runs on every banner load, not just the first, and the delay starts at the load.
        if (_settings.autoShowBannerOnStart) Invoke("ShowBanner", _settings.autoShowBannerDelay);
    });
    Subscribe(e.bannerLoadFailed, [this](const std::string&, int code) {
        Engine::Log::Info("[ADS] -> Banner Ad Load Failed: {}", code);
        Invoke("CreteBanner", RETRY_DELAY);
    });
}

bool AdsService::IsInterstitialVideoReady() const
{
    return GetSdk().IsInterstitialReady(_settings.InterstitialAdUnitId);
}
bool AdsService::IsRewardVideoReady() const { return GetSdk().IsRewardedAdReady(_settings.RewardedAdUnitId); }

const std::function<bool()>& AdsService::AdShowFunc() const
{
    // The function returns a reference, so the default needs static storage. With no predicate
    // set, interstitials are allowed.
    static const std::function<bool()> ALWAYS = [] { return true; };
    return _adShowFunc ? _adShowFunc : ALWAYS;
}

bool AdsService::ShowVideo(
    bool rewarded, const std::string& placement, std::function<void()> rewardCallback, bool ignoreTimeout)
{
    // Leaves before the fields below are touched, so the running ad keeps its own placement and
    // reward callback. True here means an ad is on screen, not that this request started one.
    if (_videoPlaying) return true;
    _rewardCallback = std::move(rewardCallback);
    _placement = placement;
    Engine::Log::Info("[ADS] -> Try show video ad: placement:{} | rewarded: {}", placement, Engine::BoolText(rewarded));
    const float now = Now();

    if (rewarded) {
        // Rewarded videos skip all pacing and need only a loaded ad and a connection.
        if (IsRewardVideoReady() && IsConnected()) {
            _onVideoAdsAvailable(REWARDED, placement, SUCCESS);
            _onVideoAdsStarted(REWARDED, placement, START);
            MuteOn();
            GetSdk().ShowRewardedAd(_settings.RewardedAdUnitId);
            _videoPlaying = true;
            // A first value; the displayed, reward, clicked and hidden handlers move it on, so the
            // gap after the video runs from its close.
            _lastRewardedTime = now;
            return true;
        }
        if (_onAdNotReady) _onAdNotReady();
        Engine::Log::Info("[ADS] -> Fail: REWARDED IS NOT READY");
        _onVideoAdsAvailable(REWARDED, placement, NOT_AVAILABLE);
        return false;
    }

    const auto interstitialDelay = static_cast<float>(_settings.InterstitialDelay());
    const auto firstInterstitialDelay = static_cast<float>(_settings.FirstInterstitialDelay());
    // With a delay of 60, an interstitial at second 100 and a rewarded video at 110, the next
    // interstitial may come at 120 instead of 160.
    const bool interstitialGap = now - _lastInterstitialTime >= interstitialDelay;
    // After a rewarded video a short fixed gap applies instead of the interstitial delay.
    const bool gap
        = _lastRewardedTime > _lastInterstitialTime ? now - _lastRewardedTime >= REWARDED_GAP : interstitialGap;
    // Waives the gap alone. The first-interstitial delay, counted from game time zero, and the
    // AdShowFunc predicate still apply, even with ignoreTimeout.
    const bool gapWaived = _lastInterstitialTime <= 0 || ignoreTimeout;
    const bool firstInterstitial = now >= firstInterstitialDelay;
    // A request held back here fires neither OnAdNotReady nor the availability callback. The
    // predicate can run a second time for the log line, so it should have no side effects.
    if (!((gap || gapWaived) && firstInterstitial && AdShowFunc()())) {
        Engine::Log::Info(
            "[ADS] -> Fail: INTERSTITIAL CAN'T BE SHOWN: \nTimeOut: {} \nIgnore timeout: {} \nTimeout <= 0 : {} "
            "\nAd Show: {} \nFirst Interstitial: {}",
            Engine::BoolText(interstitialGap), Engine::BoolText(ignoreTimeout),
            Engine::BoolText(_lastInterstitialTime <= 0), Engine::BoolText(AdShowFunc()()),
            Engine::BoolText(firstInterstitial));
        return false;
    }
    // Asked only once pacing allows an ad, so a not-available report means that an interstitial
    // was due but none had loaded.
    if (IsInterstitialVideoReady()) {
        _onVideoAdsAvailable(INTERSTITIAL, placement, SUCCESS);
        _onVideoAdsStarted(INTERSTITIAL, placement, START);
        _videoPlaying = true;
        _lastInterstitialTime = now;
        MuteOn();
        GetSdk().ShowInterstitial(_settings.InterstitialAdUnitId);
        return true;
    }
    if (_onAdNotReady) _onAdNotReady();
    Engine::Log::Info("[ADS] -> Fail: INTERSTITIAL IS NOT READY");
    _onVideoAdsAvailable(INTERSTITIAL, placement, NOT_AVAILABLE);
    return false;
}

void AdsService::ShowBanner()
{
    Engine::Log::Info("[ADS] -> Show Banner");
    GetSdk().ShowBanner(_settings.BannerAdUnitId);
}

void AdsService::HideBanner()
{
    Engine::Log::Info("[ADS] -> Hide Banner");
    GetSdk().HideBanner(_settings.BannerAdUnitId);
}

void AdsService::LoadInterstitial() { GetSdk().LoadInterstitial(_settings.InterstitialAdUnitId); }
void AdsService::LoadRewardedAd() { GetSdk().LoadRewardedAd(_settings.RewardedAdUnitId); }
// Creating does not show the banner: ShowBanner does that, called by the loaded handler when
// auto-show is on, or from outside.
void AdsService::CreteBanner()
{
    GetSdk().CreateBanner(_settings.BannerAdUnitId, Sdk::Ads::BannerPosition::BottomCenter);
}

}  // namespace Orbel::Client::Integration::Runtime::Ads
