#pragma once
// The ads service as the game sees it: interstitials between levels, rewarded videos that pay
// the caller, the banner, and the callbacks that report what happened to each ad. Reached as
// IntegrationSubsystem::Instance()->AdsService().

#include "integration/utils/multicast.h"

#include <functional>
#include <string>

namespace Orbel::Client::Integration::Runtime::Settings {
class IntegrationSettings;
}

namespace Orbel::Client::Integration::Runtime::Ads {

// (adType, placement, result, priority): the outcome of a shown ad.
using VideoAdsWatchCallback = Utils::Multicast<const std::string&, const std::string&, const std::string&, int>;
// (adType, placement, result): an ad is being shown, or whether a requested ad was available.
using VideoAdsCallback = Utils::Multicast<const std::string&, const std::string&, const std::string&>;
// (adType, placement, error code): a shown ad could not be displayed after all.
using VideoAdsDisplayFailedCallback = Utils::Multicast<const std::string&, const std::string&, int>;

class IAdsService {
public:
    virtual ~IAdsService() = default;

    virtual void RunService(const Settings::IntegrationSettings& settings) = 0;
    // Starts the ad SDK; called once the privacy consent is on record.
    virtual void RunServiceManual() = 0;
    virtual bool IsInterstitialVideoReady() const = 0;
    virtual bool IsRewardVideoReady() const = 0;
    virtual bool IsPlayingAd() const = 0;
    // True: the ad is on screen now (or another one already was). False: nothing shows and no
    // reward will come. `rewardCallback` is called at most once, when the reward is earned.
    virtual bool ShowVideo(
        bool rewarded, const std::string& placement, std::function<void()> rewardCallback, bool ignoreTimeout)
        = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;

    virtual const std::function<void()>& OnAdNotReady() const = 0;
    virtual void SetOnAdNotReady(std::function<void()> callback) = 0;
    virtual const std::function<void(bool)>& OnMuteGame() const = 0;
    virtual void SetOnMuteGame(std::function<void(bool)> callback) = 0;
    // Extra permission for interstitials; unset, it reads as one that always allows.
    virtual const std::function<bool()>& AdShowFunc() const = 0;
    virtual void SetAdShowFunc(std::function<bool()> predicate) = 0;

    virtual void LoadInterstitial() = 0;
    virtual void LoadRewardedAd() = 0;
    virtual void CreteBanner() = 0;

    virtual const VideoAdsWatchCallback& OnVideoAdsWatch() const = 0;
    virtual void SetOnVideoAdsWatch(VideoAdsWatchCallback callback) = 0;
    virtual const VideoAdsCallback& OnVideoAdsStarted() const = 0;
    virtual void SetOnVideoAdsStarted(VideoAdsCallback callback) = 0;
    virtual const VideoAdsCallback& OnVideoAdsAvailable() const = 0;
    virtual void SetOnVideoAdsAvailable(VideoAdsCallback callback) = 0;
    // Raised when an ad that OnVideoAdsStarted announced fails to display: no OnVideoAdsWatch
    // follows, so whoever blocked the interface on the start releases it here.
    virtual const VideoAdsDisplayFailedCallback& OnVideoAdsDisplayFailed() const = 0;
    virtual void SetOnVideoAdsDisplayFailed(VideoAdsDisplayFailedCallback callback) = 0;
};

}  // namespace Orbel::Client::Integration::Runtime::Ads
