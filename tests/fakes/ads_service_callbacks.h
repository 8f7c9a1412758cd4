/*
 * Stores the callbacks of the ads service interface in plain fields: a setter moves the given
 * function in, and the matching getter returns a const reference to the stored one. Nothing here
 * calls them; a derived fake does that through the protected fields when its test wants an ad
 * event. A slot holds one callback, so setting it replaces the one before.
 */
#pragma once
// The callback half of the ads service for test fakes: every callback a fake is handed is kept
// and handed back, so the code under test can chain onto it as it does on the real service.

#include "integration/ads/i_ads_service.h"

#include <functional>
#include <utility>

namespace TestFakes {

namespace Integration = Orbel::Client::Integration::Runtime;

class FakeAdsCallbacks : public Integration::Ads::IAdsService {
public:
    // The reference is to the field itself, so it shows the new callback after the next set. Code
    // that chains must copy the old callback before setting its own, or it would end up calling
    // itself.
    const std::function<void()>& OnAdNotReady() const override { return _notReady; }
    void SetOnAdNotReady(std::function<void()> callback) override { _notReady = std::move(callback); }
    const std::function<void(bool)>& OnMuteGame() const override { return _mute; }
    void SetOnMuteGame(std::function<void(bool)> callback) override { _mute = std::move(callback); }
    const std::function<bool()>& AdShowFunc() const override { return _showFunc; }
    void SetAdShowFunc(std::function<bool()> predicate) override { _showFunc = std::move(predicate); }
    const Integration::Ads::VideoAdsWatchCallback& OnVideoAdsWatch() const override { return _watch; }
    void SetOnVideoAdsWatch(Integration::Ads::VideoAdsWatchCallback callback) override { _watch = std::move(callback); }
    const Integration::Ads::VideoAdsCallback& OnVideoAdsStarted() const override { return _started; }
    void SetOnVideoAdsStarted(Integration::Ads::VideoAdsCallback callback) override { _started = std::move(callback); }
    const Integration::Ads::VideoAdsCallback& OnVideoAdsAvailable() const override { return _available; }
    void SetOnVideoAdsAvailable(Integration::Ads::VideoAdsCallback callback) override
    {
        _available = std::move(callback);
    }
    const Integration::Ads::VideoAdsDisplayFailedCallback& OnVideoAdsDisplayFailed() const override { return _failed; }
    void SetOnVideoAdsDisplayFailed(Integration::Ads::VideoAdsDisplayFailedCallback callback) override
    {
        _failed = std::move(callback);
    }

protected:
    // Empty until set, and calling an empty std::function throws, so a derived fake should test it
    // first.
    std::function<void()> _notReady;
    std::function<void(bool)> _mute;
    std::function<bool()> _showFunc;
    Integration::Ads::VideoAdsWatchCallback _watch;
    Integration::Ads::VideoAdsCallback _started;
    Integration::Ads::VideoAdsCallback _available;
    Integration::Ads::VideoAdsDisplayFailedCallback _failed;
};

}  // namespace TestFakes
