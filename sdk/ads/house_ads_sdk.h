#pragma once
// The desktop stand-in for the ad-mediation SDK: a house-ad network that shows the game's own
// adverts.
//
// - InitializeSdk completes after the development settings' delay (real time).
// - Interstitial, rewarded and banner loads answer after the settings' latency, succeeding by
//   the fill rate (or failing, or never answering, by the failure mode).
// - Showing a full-screen ad puts a house-ad overlay on top of the game, drawn with the engine's
//   renderer: the card (interstitial) or the video frame (rewarded), a countdown and a close
//   button. While it is on screen it takes every press (the touch library's overlay layer), so
//   nothing beneath sees a finger that begins on it, and game time is held; it answers only
//   presses that began after it opened (and Escape closes when closing is allowed).
//   An interstitial can be closed once its countdown has ended; a rewarded ad can be closed at
//   any time, but pays its reward only when the countdown has ended.
// - The banner is drawn at the bottom centre while shown and loaded.
// - The mediation debugger is a page listing the ad units and their states; a tap closes it.
//   The banner takes the presses on it.
// Every event is delivered on a frame after the call that caused it. All times are real
// (unscaled) seconds: ads keep running while the game's time scale is 0.
//
// Keys and ad unit ids are never logged in the clear.

#include "engine/math.h"
#include "engine/object.h"
#include "engine/touch.h"
#include "sdk/ads/house_ads_settings.h"
#include "sdk/ads/mediation_sdk.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace Engine {
class RenderContext;
class Texture;
class Renderer;
}  // namespace Engine

namespace Sdk::Ads {

class HouseAdsDriver;

enum class AdKind { Interstitial, Rewarded, Banner };
enum class AdUnitState { Idle, Loading, Ready, Showing, Failed };

const char* AdKindName(AdKind kind);
const char* AdUnitStateName(AdUnitState state);

struct AdUnitStatus {
    AdKind kind = AdKind::Interstitial;
    AdUnitState state = AdUnitState::Idle;
    int lastError = 0;
    int loads = 0;
    int shows = 0;
};

// Where the parts of the ad screens go, in render-target pixels (y down).
struct HouseAdLayout {
    Engine::Rect card;         // the interstitial card, or the rewarded video frame
    Engine::Rect closeButton;  // top-right corner of the screen
    Engine::Rect countdown;    // where the seconds left are written
    Engine::Rect banner;       // bottom centre

    static HouseAdLayout For(AdKind fullscreenKind, int targetWidth, int targetHeight);
};

class HouseAdsSdk final : public IMediationSdk {
public:
    // Reward paid by every rewarded house ad.
    static constexpr const char* REWARD_LABEL = "reward";

    // `settingsFromFile`: read HouseAdsSettings::FILE_NAME from the data folder at InitializeSdk.
    explicit HouseAdsSdk(HouseAdsSettings settings = {}, bool settingsFromFile = false);
    ~HouseAdsSdk() override;
    HouseAdsSdk(const HouseAdsSdk&) = delete;
    HouseAdsSdk& operator=(const HouseAdsSdk&) = delete;

    // The game's instance (development settings from the data folder); lives until exit.
    static HouseAdsSdk& Shared();

    MediationEvents& Events() override { return _events; }
    void SetSdkKey(const std::string& sdkKey) override;
    void SetHasUserConsent(bool hasUserConsent) override;
    void InitializeSdk() override;
    bool IsInitialized() const override { return _initialized; }
    void LoadInterstitial(const std::string& adUnitId) override;
    bool IsInterstitialReady(const std::string& adUnitId) const override;
    void ShowInterstitial(const std::string& adUnitId) override;
    void LoadRewardedAd(const std::string& adUnitId) override;
    bool IsRewardedAdReady(const std::string& adUnitId) const override;
    void ShowRewardedAd(const std::string& adUnitId) override;
    void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
    void ShowBanner(const std::string& adUnitId) override;
    void HideBanner(const std::string& adUnitId) override;
    void SetMuted(bool muted) override;
    bool IsMuted() const override { return _muted; }
    void ShowMediationDebugger() override;

    // --- Development and tests ----------------------------------------------------------------
    const HouseAdsSettings& GetSettings() const { return _settings; }
    void SetSettings(const HouseAdsSettings& settings);
    bool HasUserConsent() const { return _hasUserConsent; }

    // The full-screen ad on screen, if any.
    bool IsShowingFullscreenAd() const { return _showing.has_value(); }
    AdKind ShowingKind() const;
    // Seconds of the countdown still to run (0 when it has ended or nothing shows).
    float SecondsLeft() const;
    bool IsCloseButtonShown() const;
    bool IsRewardEarned() const;
    // What the player's taps do: on the ad (a click), on the close button (ignored while it is
    // hidden). Return whether anything happened.
    bool ClickAd();
    bool CloseAd();

    bool IsBannerShown() const;  // created, loaded and shown
    const AdUnitStatus* Status(const std::string& adUnitId) const;
    // The debugger page's lines: one per ad unit (ids masked), plus the SDK's own state.
    std::vector<std::string> MediationDebuggerLines() const;
    bool IsMediationDebuggerShown() const { return _debuggerShown; }
    void HideMediationDebugger() { _debuggerShown = false; }

    // One frame of the SDK: due answers, the countdown, the player's input (the driver component
    // calls it from its Update).
    void Tick();
    // Draws the banner, the full-screen ad and the debugger page (a renderer overlay).
    void Draw(Engine::RenderContext& context);
    // Rasterises the banner ahead, drawing nothing, and keeps its picture, so that its first
    // frame on screen costs no more than the others (the renderer calls it with a level's load).
    void PrepareBanner(Engine::RenderContext& context);

private:
    // The banner's picture and texts; only fetches them when `prepareOnly`.
    void DrawBanner(Engine::RenderContext& context, bool prepareOnly);

    struct Scheduled {
        double due;
        int notBeforeFrame;
        std::function<void()> action;
    };
    struct Showing {
        AdKind kind;
        std::string adUnitId;
        float elapsed = 0;
        float countdown = 0;
        bool rewardEarned = false;
    };

    void Schedule(float delaySeconds, std::function<void()> action);
    void EnsureDriver();
    void EnsureOverlay();
    void Load(AdKind kind, const std::string& adUnitId);
    void Show(AdKind kind, const std::string& adUnitId);
    void CloseShowing();
    void HandleInput();
    void EnsurePressLayer();
    // Whether the overlay takes a press at this screen point (y up).
    bool TakesPress(Engine::Vector2 screenPoint) const;
    // Screen points (y up) to render-target pixels (y down).
    Engine::Vector2 ToTarget(Engine::Vector2 screenPoint) const;
    const HouseAdKindSettings& KindSettings(AdKind kind) const;
    AdUnitStatus& Unit(AdKind kind, const std::string& adUnitId);
    void TargetSize(int& width, int& height) const;

    HouseAdsSettings _settings;
    bool _settingsFromFile;
    MediationEvents _events;
    std::string _sdkKey;
    bool _hasUserConsent = false;
    bool _initializing = false;
    bool _initialized = false;
    bool _muted = false;
    std::mt19937 _random;
    std::map<std::string, AdUnitStatus> _units;
    std::vector<Scheduled> _scheduled;
    std::optional<Showing> _showing;
    std::string _bannerUnit;
    bool _bannerCreated = false;
    bool _bannerLoaded = false;
    bool _bannerVisible = false;
    std::optional<std::string> _bannerWanted;  // shown before it was created
    BannerPosition _bannerPosition = BannerPosition::BottomCenter;
    bool _debuggerShown = false;
    Engine::WeakRef<HouseAdsDriver> _driver;
    Engine::Renderer* _overlayRenderer = nullptr;
    int _overlayId = -1;
    std::shared_ptr<Engine::Texture> _bannerPicture;  // kept from its preparation
    Engine::Touch::PressLayer _pressLayer;
};

}  // namespace Sdk::Ads
