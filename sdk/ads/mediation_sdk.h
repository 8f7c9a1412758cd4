#pragma once
// The ad-mediation SDK as the game sees it: key and consent, initialisation, interstitial and
// rewarded loads with their readiness and shows, the banner, the audio mute and the mediation
// debugger, and the events such an SDK fires. Events are delivered on the main thread, on a
// frame after the call that caused them, never inside it.

#include "sdk/ads/ad_event.h"

#include <string>

namespace Sdk::Ads {

enum class BannerPosition { TopCenter, BottomCenter };

struct Reward {
    std::string label;
    int amount = 0;
};

struct MediationEvents {
    AdEvent<> sdkInitialized;

    AdEvent<const std::string&> interstitialLoaded;
    AdEvent<const std::string&, int> interstitialLoadFailed;  // ad unit, error code
    AdEvent<const std::string&> interstitialDisplayed;
    AdEvent<const std::string&, int> interstitialDisplayFailed;
    AdEvent<const std::string&> interstitialClicked;
    AdEvent<const std::string&> interstitialHidden;
    AdEvent<const std::string&, double> interstitialRevenuePaid;  // ad unit, revenue in USD

    AdEvent<const std::string&> rewardedLoaded;
    AdEvent<const std::string&, int> rewardedLoadFailed;
    AdEvent<const std::string&> rewardedDisplayed;
    AdEvent<const std::string&, int> rewardedDisplayFailed;
    AdEvent<const std::string&> rewardedClicked;
    AdEvent<const std::string&> rewardedHidden;
    AdEvent<const std::string&, const Reward&> rewardedReceivedReward;
    AdEvent<const std::string&, double> rewardedRevenuePaid;

    AdEvent<const std::string&> bannerLoaded;
    AdEvent<const std::string&, int> bannerLoadFailed;
    AdEvent<const std::string&> bannerClicked;
};

// Error codes of the load-failed and display-failed events.
struct MediationErrors {
    static constexpr int NO_FILL = 204;
    static constexpr int NOT_INITIALIZED = -5601;
    static constexpr int AD_NOT_READY = -24;
    static constexpr int DISPLAY_FAILED = -23;
    static constexpr int FULLSCREEN_AD_ALREADY_SHOWING = -23001;
};

class IMediationSdk {
public:
    virtual ~IMediationSdk() = default;

    virtual MediationEvents& Events() = 0;

    virtual void SetSdkKey(const std::string& sdkKey) = 0;
    virtual void SetHasUserConsent(bool hasUserConsent) = 0;
    // Fires sdkInitialized when ready (and at once, on a later frame, when already initialised).
    virtual void InitializeSdk() = 0;
    virtual bool IsInitialized() const = 0;

    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
    virtual void ShowInterstitial(const std::string& adUnitId) = 0;

    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
    virtual void ShowRewardedAd(const std::string& adUnitId) = 0;

    virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
    virtual void ShowBanner(const std::string& adUnitId) = 0;
    virtual void HideBanner(const std::string& adUnitId) = 0;

    // Mutes the ads' own audio.
    virtual void SetMuted(bool muted) = 0;
    virtual bool IsMuted() const = 0;
    virtual void ShowMediationDebugger() = 0;
};

}  // namespace Sdk::Ads
