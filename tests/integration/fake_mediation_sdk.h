/*
 * Implements the mediation interface purely in memory, with public fields as both its inputs and
 * its records. Loading an ad does not make it ready and showing one raises no event, so a test
 * drives each stage itself by setting the flags and firing events. The time lists double as call
 * counts through their size, while ad shows and banner hides are kept as plain counters.
 */
#pragma once
// A mediation SDK for the ads service's tests: readiness is whatever the test sets, every call
// is recorded with the game time it came at, and events are fired by the test itself.

#include "engine/time.h"
#include "sdk/ads/mediation_sdk.h"

#include <functional>
#include <string>
#include <vector>

class FakeMediationSdk final : public Sdk::Ads::IMediationSdk {
public:
    Sdk::Ads::MediationEvents& Events() override { return events; }
    void SetSdkKey(const std::string& key) override { sdkKey = key; }
    void SetHasUserConsent(bool consent) override { hasConsent = consent; }
    void InitializeSdk() override { initializeCalls.push_back(Engine::Time::GetTime()); }
    // Derived from the record rather than a flag, so it turns true as soon as InitializeSdk has
    // been called once, with no delay.
    bool IsInitialized() const override { return !initializeCalls.empty(); }
    void LoadInterstitial(const std::string& unit) override
    {
        interstitialLoads.push_back(Engine::Time::GetTime());
        lastUnit = unit;
    }
    // The unit id is ignored: one flag answers for all interstitial units.
    bool IsInterstitialReady(const std::string&) const override { return interstitialReady; }
    void ShowInterstitial(const std::string& unit) override
    {
        lastUnit = unit;
        ++interstitialShows;
        // Runs after the counter goes up, so the hook sees this show included. The check matters
        // because calling an empty std::function throws.
        if (onShow) onShow();
    }
    void LoadRewardedAd(const std::string& unit) override
    {
        rewardedLoads.push_back(Engine::Time::GetTime());
        lastUnit = unit;
    }
    bool IsRewardedAdReady(const std::string&) const override { return rewardedReady; }
    void ShowRewardedAd(const std::string& unit) override
    {
        lastUnit = unit;
        ++rewardedShows;
        if (onShow) onShow();
    }
    void CreateBanner(const std::string& unit, Sdk::Ads::BannerPosition position) override
    {
        bannerCreates.push_back(Engine::Time::GetTime());
        bannerPosition = position;
        lastUnit = unit;
    }
    void ShowBanner(const std::string&) override { bannerShows.push_back(Engine::Time::GetTime()); }
    void HideBanner(const std::string&) override { ++bannerHides; }
    void SetMuted(bool m) override { muted = m; }
    bool IsMuted() const override { return muted; }
    void ShowMediationDebugger() override { }

    Sdk::Ads::MediationEvents events;
    std::string sdkKey;
    bool hasConsent = false;
    bool interstitialReady = false;
    bool rewardedReady = false;
    bool muted = false;
    int interstitialShows = 0;
    int rewardedShows = 0;
    int bannerHides = 0;
    // Shared by the interstitial, rewarded and banner creation calls, so it holds the latest of
    // them; showing or hiding a banner leaves it alone.
    std::string lastUnit;
    Sdk::Ads::BannerPosition bannerPosition = Sdk::Ads::BannerPosition::TopCenter;
    std::vector<float> initializeCalls, interstitialLoads, rewardedLoads, bannerCreates, bannerShows;
    std::function<void()> onShow;
};
