#pragma once
// The ads service: the ad start-up once the privacy consent is on record, loading and
// reloading (failed loads retried every 3 s of game time), the interstitial pacing, the reward
// callback, the mute switch while an ad plays, and the callbacks reporting each ad. Pacing reads
// game time at the start of the current frame. Lives on the integration host object.

#include "engine/component.h"
#include "integration/ads/i_ads_service.h"
#include "integration/settings/integration_settings.h"
#include "sdk/ads/mediation_sdk.h"

#include <vector>

namespace Orbel::Client::Integration::Runtime::Ads {

class AdsService final : public Engine::Component, public IAdsService {
public:
    static constexpr const char* REWARDED = "rewarded";
    static constexpr const char* INTERSTITIAL = "interstitial";
    static constexpr const char* BANNER = "banner";
    static constexpr const char* CLICKED = "clicked";
    static constexpr const char* WATCHED = "watched";
    static constexpr const char* CANCELED = "canceled";
    static constexpr const char* SUCCESS = "success";
    static constexpr const char* START = "start";
    static constexpr const char* NOT_AVAILABLE = "not_available";
    static constexpr const char* GAME = "game";

    // Seconds of game time between a failed load and its retry.
    static constexpr float RETRY_DELAY = 3.0f;
    // Gap after a rewarded video before an interstitial may follow.
    static constexpr float REWARDED_GAP = 10.0f;

    // The SDK the service drives; the house-ad SDK unless replaced before RunServiceManual.
    void SetSdk(Sdk::Ads::IMediationSdk& sdk) { _sdk = &sdk; }
    Sdk::Ads::IMediationSdk& GetSdk() const;

    void RunService(const Settings::IntegrationSettings& settings) override;
    void RunServiceManual() override;
    bool IsInterstitialVideoReady() const override;
    bool IsRewardVideoReady() const override;
    bool IsPlayingAd() const override { return _videoPlaying; }
    bool ShowVideo(
        bool rewarded, const std::string& placement, std::function<void()> rewardCallback, bool ignoreTimeout) override;
    void ShowBanner() override;
    void HideBanner() override;

    const std::function<void()>& OnAdNotReady() const override { return _onAdNotReady; }
    void SetOnAdNotReady(std::function<void()> callback) override { _onAdNotReady = std::move(callback); }
    const std::function<void(bool)>& OnMuteGame() const override { return _onMuteGame; }
    void SetOnMuteGame(std::function<void(bool)> callback) override { _onMuteGame = std::move(callback); }
    const std::function<bool()>& AdShowFunc() const override;
    void SetAdShowFunc(std::function<bool()> predicate) override { _adShowFunc = std::move(predicate); }

    void LoadInterstitial() override;
    void LoadRewardedAd() override;
    void CreteBanner() override;

    const VideoAdsWatchCallback& OnVideoAdsWatch() const override { return _onVideoAdsWatch; }
    void SetOnVideoAdsWatch(VideoAdsWatchCallback callback) override { _onVideoAdsWatch = std::move(callback); }
    const VideoAdsCallback& OnVideoAdsStarted() const override { return _onVideoAdsStarted; }
    void SetOnVideoAdsStarted(VideoAdsCallback callback) override { _onVideoAdsStarted = std::move(callback); }
    const VideoAdsCallback& OnVideoAdsAvailable() const override { return _onVideoAdsAvailable; }
    void SetOnVideoAdsAvailable(VideoAdsCallback callback) override { _onVideoAdsAvailable = std::move(callback); }
    const VideoAdsDisplayFailedCallback& OnVideoAdsDisplayFailed() const override { return _onVideoAdsDisplayFailed; }
    void SetOnVideoAdsDisplayFailed(VideoAdsDisplayFailedCallback callback) override
    {
        _onVideoAdsDisplayFailed = std::move(callback);
    }

    // State for tests and the debug page.
    float LastInterstitialTime() const { return _lastInterstitialTime; }
    float LastRewardedTime() const { return _lastRewardedTime; }
    const std::string& GetPlacement() const { return _placement; }
    bool HasRewardCallback() const { return static_cast<bool>(_rewardCallback); }
    bool IsRewardReceived() const { return _isRewardReceived; }
    // How far the ad set-up has come: 0 not started, 1 interstitial handlers, 2 rewarded
    // handlers, 3 banner handlers, 4 finished.
    int SetUpStage() const { return _setUpStage; }

    void Awake() override;
    void OnDestroy() override;

private:
    Engine::Routine DelayedStart_co();
    Engine::Routine SetUpAds_co();
    void SubscribeInterstitialEvents();
    void SubscribeRewardedEvents();
    void SubscribeBannerEvents();
    void MuteOn();
    void MuteOff();
    void DisplayFailed(const char* adType, int code);
    template <class Event, class Handler> void Subscribe(Event& event, Handler handler);

    Settings::IntegrationSettings _settings;
    float _lastInterstitialTime = 0;
    std::string _placement;
    std::function<void()> _rewardCallback;
    bool _isRewardReceived = false;
    std::function<void(bool)> _onMuteGame;
    std::function<void()> _onAdNotReady;
    std::function<bool()> _adShowFunc;
    VideoAdsWatchCallback _onVideoAdsWatch;
    VideoAdsCallback _onVideoAdsStarted;
    VideoAdsCallback _onVideoAdsAvailable;
    VideoAdsDisplayFailedCallback _onVideoAdsDisplayFailed;
    float _lastRewardedTime = 0;
    bool _videoPlaying = false;

    Sdk::Ads::IMediationSdk* _sdk = nullptr;
    std::vector<std::function<void()>> _unsubscribe;
    int _setUpStage = 0;
};

}  // namespace Orbel::Client::Integration::Runtime::Ads
