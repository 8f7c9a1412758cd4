/*
 * Plays the part of an ad mediation SDK: it answers load and show requests for interstitial,
 * rewarded and banner ads from settings that fix delay, fill rate and failure. Calls change a
 * unit's state in _units at once, while events wait in _scheduled until Tick, run once a frame by
 * a driver object, finds them due. InitializeSdk has to complete before a load can succeed, and a
 * load before a show. One full-screen ad at a time is held in _showing and stops game time until
 * closed. Tick also advances its countdown and handles presses the overlay took.
 */
#include "sdk/ads/house_ads_sdk.h"

#include "engine/component.h"
#include "engine/data_folder.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/renderer.h"
#include "engine/time.h"
#include "engine/touch.h"
#include "engine/world.h"
#include "sdk/appmetrica/secret_text.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace Sdk::Ads {

// Ticks the SDK once a frame from a hidden object that survives scene loads.
class HouseAdsDriver final : public Engine::Component {
public:
    explicit HouseAdsDriver(HouseAdsSdk* sdk)
        : sdk(sdk)
    {
    }
    void Update() override
    {
        if (sdk) sdk->Tick();
    }
    HouseAdsSdk* sdk;
};

namespace {

constexpr int HIDE_IN_HIERARCHY_AND_DONT_SAVE = 61;  // hidden, not editable, never saved
constexpr int OVERLAY_ORDER = 100000;                // above every interface layer

}  // namespace

const char* AdKindName(AdKind kind)
{
    switch (kind) {
    case AdKind::Interstitial:
        return "interstitial";
    case AdKind::Rewarded:
        return "rewarded";
    case AdKind::Banner:
        return "banner";
    }
    return "?";
}

const char* AdUnitStateName(AdUnitState state)
{
    switch (state) {
    case AdUnitState::Idle:
        return "idle";
    case AdUnitState::Loading:
        return "loading";
    case AdUnitState::Ready:
        return "ready";
    case AdUnitState::Showing:
        return "showing";
    case AdUnitState::Failed:
        return "failed";
    }
    return "?";
}

// Places the parts of an ad page in target pixels, y running down from the top. At 540 x 960 unit
// is 1: a rewarded card is 496.8 x 279.45 at (21.6, 340.275), the close button 56 square at (468,
// 16) and the banner 540 x 84.375 at y 875.625.
HouseAdLayout HouseAdLayout::For(AdKind fullscreenKind, int targetWidth, int targetHeight)
{
    HouseAdLayout l;
    auto w = static_cast<float>(targetWidth);
    auto h = static_cast<float>(targetHeight);
    float unit = std::min(w / 540.0f, h / 960.0f);
    if (fullscreenKind == AdKind::Rewarded) {
        float cw = w * 0.92f;
        float ch = cw * 270.0f / 480.0f;
        l.card = {(w - cw) / 2, (h - ch) / 2, cw, ch};
    } else {
        float ch = std::min(h * 0.80f, w * 0.92f * 720.0f / 480.0f);
        float cw = ch * 480.0f / 720.0f;
        l.card = {(w - cw) / 2, (h - ch) / 2 + 20 * unit, cw, ch};
    }
    float button = 56 * unit;
    l.closeButton = {w - button - 16 * unit, 16 * unit, button, button};
    l.countdown = l.closeButton;
    float bw = 320 * unit * 1.6875f;  // 320 x 50 at 540 wide: the banner spans the screen
    float bh = bw * 50.0f / 320.0f;
    l.banner = {(w - bw) / 2, h - bh, bw, bh};
    return l;
}

HouseAdsSdk::HouseAdsSdk(HouseAdsSettings settings, bool settingsFromFile)
    : _settings(settings)
    , _settingsFromFile(settingsFromFile)
    , _random(settings.seed)
{
}

HouseAdsSdk::~HouseAdsSdk()
{
    if (_showing) Engine::Time::ReleaseGameTime();
    // The overlay callbacks capture this, so they must go with it; the stored renderer is compared
    // first and used only if it is still the current one.
    if (_overlayRenderer && Engine::Renderer::HasCurrent() && &Engine::Renderer::Current() == _overlayRenderer)
        _overlayRenderer->RemoveOverlay(_overlayId);
    if (Engine::World::HasCurrent())
        if (HouseAdsDriver* driver = _driver.Get()) {
            // Cleared before the destroy request, so an Update that still comes finds null and
            // does nothing.
            driver->sdk = nullptr;
            Engine::GameObject::Destroy(&driver->GetGameObject());
        }
}

HouseAdsSdk& HouseAdsSdk::Shared()
{
    // Never destroyed: events may be asked for during the program's last moments.
    static HouseAdsSdk* shared = new HouseAdsSdk({}, true);
    return *shared;
}

void HouseAdsSdk::SetSettings(const HouseAdsSettings& settings)
{
    _settings = settings;
    // Reseeding restarts the random sequence, so equal settings and equal requests give the same
    // fills.
    _random.seed(settings.seed);
}

void HouseAdsSdk::SetSdkKey(const std::string& sdkKey)
{
    _sdkKey = sdkKey;
    Engine::Log::Info("[HouseAds] SDK key {}", MaskSecret(sdkKey));
}

void HouseAdsSdk::SetHasUserConsent(bool hasUserConsent) { _hasUserConsent = hasUserConsent; }

// Queues an action for Tick. It runs no earlier than the next frame, even with a delay of 0, so
// the caller has returned before its events arrive. The delay counts unscaled time, so it goes on
// while an ad holds game time.
void HouseAdsSdk::Schedule(float delaySeconds, std::function<void()> action)
{
    EnsureDriver();
    _scheduled.push_back({Engine::Time::UnscaledTime() + static_cast<double>(delaySeconds),
        Engine::Time::FrameCount() + 1, std::move(action)});
}

void HouseAdsSdk::EnsureDriver()
{
    // Without a world there is no driver yet: queued actions wait until a later call creates one.
    if (_driver.IsAlive() || !Engine::World::HasCurrent()) return;
    Engine::GameObject* host = Engine::GameObject::Create("HouseAdsSdk");
    host->hideFlags = HIDE_IN_HIERARCHY_AND_DONT_SAVE;
    host->DontDestroyOnLoad();
    _driver = host->AddComponent<HouseAdsDriver>(this);
}

void HouseAdsSdk::EnsureOverlay()
{
    if (!Engine::Renderer::HasCurrent()) return;
    Engine::Renderer& renderer = Engine::Renderer::Current();
    // One overlay per renderer: when the current renderer has been replaced, the overlay is added
    // again to the new one.
    if (_overlayRenderer == &renderer) return;
    _overlayRenderer = &renderer;
    // The second callback readies the banner picture ahead of drawing, and only when a banner
    // exists or has been asked for.
    _overlayId = renderer.AddOverlay([this](Engine::RenderContext& context) { Draw(context); }, OVERLAY_ORDER,
        [this](Engine::RenderContext& context) {
            if (_bannerCreated || _bannerWanted) PrepareBanner(context);
        });
}

void HouseAdsSdk::InitializeSdk()
{
    // A repeated call after the start is finished reports again; one made while it is still under
    // way adds nothing, as the pending report serves both.
    if (_initialized) {
        Schedule(0, [this] { _events.sdkInitialized.Invoke(); });
        return;
    }
    if (_initializing) return;
    _initializing = true;
    // Settings read from the file here replace whatever SetSettings was given earlier.
    if (_settingsFromFile)
        SetSettings(HouseAdsSettings::Load(Engine::DataFolder::Path() / HouseAdsSettings::FILE_NAME));
    if (_sdkKey.empty()) Engine::Log::Warning("[HouseAds] Initialising without an SDK key");
    Engine::Log::Info(
        "[HouseAds] Initialising (consent: {}, {} s)", Engine::BoolText(_hasUserConsent), _settings.initDelaySeconds);
    Schedule(_settings.initDelaySeconds, [this] {
        _initializing = false;
        _initialized = true;
        Engine::Log::Info("[HouseAds] Initialised");
        _events.sdkInitialized.Invoke();
    });
}

const HouseAdKindSettings& HouseAdsSdk::KindSettings(AdKind kind) const
{
    switch (kind) {
    case AdKind::Interstitial:
        return _settings.interstitial;
    case AdKind::Rewarded:
        return _settings.rewarded;
    case AdKind::Banner:
        return _settings.banner;
    }
    return _settings.interstitial;
}

AdUnitStatus& HouseAdsSdk::Unit(AdKind kind, const std::string& adUnitId)
{
    AdUnitStatus& unit = _units[adUnitId];
    unit.kind = kind;
    return unit;
}

const AdUnitStatus* HouseAdsSdk::Status(const std::string& adUnitId) const
{
    auto it = _units.find(adUnitId);
    return it == _units.end() ? nullptr : &it->second;
}

// Moves a unit to Loading and queues the answer, which makes it Ready or Failed and raises the
// event of its kind. The outcome is drawn now but reported after the configured latency.
void HouseAdsSdk::Load(AdKind kind, const std::string& adUnitId)
{
    auto failEvent = [this, kind](const std::string& unit, int code) {
        if (kind == AdKind::Interstitial)
            _events.interstitialLoadFailed.Invoke(unit, code);
        else if (kind == AdKind::Rewarded)
            _events.rewardedLoadFailed.Invoke(unit, code);
        else
            _events.bannerLoadFailed.Invoke(unit, code);
    };
    AdUnitStatus& unit = Unit(kind, adUnitId);
    if (!_initialized) {
        unit.state = AdUnitState::Failed;
        unit.lastError = MediationErrors::NOT_INITIALIZED;
        Schedule(0, [failEvent, adUnitId] { failEvent(adUnitId, MediationErrors::NOT_INITIALIZED); });
        return;
    }
    // One ad per unit: while one is on its way, waiting or on screen, a further request is ignored
    // without an event.
    if (unit.state == AdUnitState::Loading || unit.state == AdUnitState::Ready || unit.state == AdUnitState::Showing)
        return;
    unit.state = AdUnitState::Loading;
    ++unit.loads;
    const HouseAdKindSettings& kindSettings = KindSettings(kind);
    if (kindSettings.failure == HouseAdFailure::NeverArrive) return;  // the answer never comes
    // The draw lies between 0 and 1, so a rate of 0.3 fills about three requests in ten and 0
    // fills none. NoFill skips the draw altogether.
    bool filled = kindSettings.failure != HouseAdFailure::NoFill
        && std::uniform_real_distribution<float>(0.0f, 1.0f)(_random) < kindSettings.fillRate;
    // A full rate has to fill every time, even if rounding makes the draw come out as exactly 1.0.
    if (kindSettings.fillRate >= 1.0f && kindSettings.failure != HouseAdFailure::NoFill) filled = true;
    Schedule(kindSettings.latencySeconds, [this, kind, adUnitId, filled, failEvent] {
        AdUnitStatus& u = Unit(kind, adUnitId);
        // The unit may have left Loading during the delay; a late answer must not overwrite its
        // new state.
        if (u.state != AdUnitState::Loading) return;
        if (!filled) {
            u.state = AdUnitState::Failed;
            u.lastError = MediationErrors::NO_FILL;
            failEvent(adUnitId, MediationErrors::NO_FILL);
            return;
        }
        u.state = AdUnitState::Ready;
        u.lastError = 0;
        if (kind == AdKind::Interstitial)
            _events.interstitialLoaded.Invoke(adUnitId);
        else if (kind == AdKind::Rewarded)
            _events.rewardedLoaded.Invoke(adUnitId);
        else {
            _bannerLoaded = true;
            // Rasterised now unless a level's load did it already.
            if (!_bannerPicture && Engine::Renderer::HasCurrent() && Engine::Renderer::Current().DrawsFrames())
                Engine::Renderer::Current().Prepare([this](Engine::RenderContext& c) { PrepareBanner(c); });
            _events.bannerLoaded.Invoke(adUnitId);
        }
    });
}

void HouseAdsSdk::LoadInterstitial(const std::string& adUnitId) { Load(AdKind::Interstitial, adUnitId); }
void HouseAdsSdk::LoadRewardedAd(const std::string& adUnitId) { Load(AdKind::Rewarded, adUnitId); }

bool HouseAdsSdk::IsInterstitialReady(const std::string& adUnitId) const
{
    const AdUnitStatus* unit = Status(adUnitId);
    return unit && unit->kind == AdKind::Interstitial && unit->state == AdUnitState::Ready;
}

bool HouseAdsSdk::IsRewardedAdReady(const std::string& adUnitId) const
{
    const AdUnitStatus* unit = Status(adUnitId);
    return unit && unit->kind == AdKind::Rewarded && unit->state == AdUnitState::Ready;
}

// Puts a ready full-screen ad on screen, or queues a display failure. A refusal because another ad
// is up or none is ready leaves the unit's state alone, so a ready ad can be shown later.
void HouseAdsSdk::Show(AdKind kind, const std::string& adUnitId)
{
    bool rewarded = kind == AdKind::Rewarded;
    auto displayFailed = [this, rewarded, adUnitId](int code) {
        Schedule(0, [this, rewarded, adUnitId, code] {
            if (rewarded)
                _events.rewardedDisplayFailed.Invoke(adUnitId, code);
            else
                _events.interstitialDisplayFailed.Invoke(adUnitId, code);
        });
    };
    AdUnitStatus& unit = Unit(kind, adUnitId);
    if (_showing) return displayFailed(MediationErrors::FULLSCREEN_AD_ALREADY_SHOWING);
    if (unit.state != AdUnitState::Ready) return displayFailed(MediationErrors::AD_NOT_READY);
    if (KindSettings(kind).failure == HouseAdFailure::DisplayFail) {
        // The simulated failure uses the ad up: it has to be loaded again before another try.
        unit.state = AdUnitState::Idle;
        unit.lastError = MediationErrors::DISPLAY_FAILED;
        return displayFailed(MediationErrors::DISPLAY_FAILED);
    }
    unit.state = AdUnitState::Showing;
    ++unit.shows;
    Showing showing{kind, adUnitId};
    showing.countdown = KindSettings(kind).countdownSeconds;
    _showing = showing;
    // The game beneath stands still until the player has the screen back.
    Engine::Time::HoldGameTime();
    EnsureDriver();
    EnsurePressLayer();
    EnsureOverlay();
    Engine::Log::Info("[HouseAds] Showing {} {}", AdKindName(kind), MaskSecret(adUnitId));
    Schedule(0, [this, rewarded, adUnitId] {
        if (rewarded) {
            _events.rewardedDisplayed.Invoke(adUnitId);
            _events.rewardedRevenuePaid.Invoke(adUnitId, 0.0);
        } else {
            _events.interstitialDisplayed.Invoke(adUnitId);
            _events.interstitialRevenuePaid.Invoke(adUnitId, 0.0);
        }
    });
}

void HouseAdsSdk::ShowInterstitial(const std::string& adUnitId) { Show(AdKind::Interstitial, adUnitId); }
void HouseAdsSdk::ShowRewardedAd(const std::string& adUnitId) { Show(AdKind::Rewarded, adUnitId); }

AdKind HouseAdsSdk::ShowingKind() const { return _showing ? _showing->kind : AdKind::Interstitial; }

float HouseAdsSdk::SecondsLeft() const
{
    // Never negative: a countdown of 5 with 3.2 elapsed leaves 1.8, and with 6 elapsed leaves 0.
    return _showing ? std::max(0.0f, _showing->countdown - _showing->elapsed) : 0.0f;
}

// A rewarded ad can be closed at any time, at the cost of the reward if the countdown is still
// running; an interstitial only after its countdown.
bool HouseAdsSdk::IsCloseButtonShown() const
{
    if (!_showing) return false;
    return _showing->kind == AdKind::Rewarded || SecondsLeft() <= 0;
}

bool HouseAdsSdk::IsRewardEarned() const { return _showing && _showing->rewardEarned; }

bool HouseAdsSdk::ClickAd()
{
    if (!_showing) return false;
    bool rewarded = _showing->kind == AdKind::Rewarded;
    // Copied, because the ad may be closed before the event is raised a frame later.
    std::string unit = _showing->adUnitId;
    Engine::Log::Info("[HouseAds] Ad clicked");
    Schedule(0, [this, rewarded, unit] {
        if (rewarded)
            _events.rewardedClicked.Invoke(unit);
        else
            _events.interstitialClicked.Invoke(unit);
    });
    return true;
}

bool HouseAdsSdk::CloseAd()
{
    if (!IsCloseButtonShown()) return false;
    CloseShowing();
    return true;
}

// Needs an ad on screen; CloseAd checks that. The ad is cleared and its unit set to Idle before
// the hidden event goes out, so a handler can load the next ad straight away.
void HouseAdsSdk::CloseShowing()
{
    Showing showing = *_showing;
    _showing.reset();
    Unit(showing.kind, showing.adUnitId).state = AdUnitState::Idle;
    Engine::Time::ReleaseGameTime();
    bool rewarded = showing.kind == AdKind::Rewarded;
    Schedule(0, [this, rewarded, unit = showing.adUnitId] {
        if (rewarded)
            _events.rewardedHidden.Invoke(unit);
        else
            _events.interstitialHidden.Invoke(unit);
    });
}

void HouseAdsSdk::CreateBanner(const std::string& adUnitId, BannerPosition position)
{
    _bannerUnit = adUnitId;
    _bannerPosition = position;
    _bannerCreated = true;
    _bannerLoaded = false;
    // A show asked for before the banner existed holds for it, as a mediation SDK keeps it.
    _bannerVisible = _bannerWanted == adUnitId;
    _bannerWanted.reset();
    // Forced to Idle, since Load would ignore a unit that is already loading or ready.
    Unit(AdKind::Banner, adUnitId).state = AdUnitState::Idle;
    Load(AdKind::Banner, adUnitId);
    if (_bannerVisible) EnsureOverlay();
}

void HouseAdsSdk::ShowBanner(const std::string& adUnitId)
{
    if (!_bannerCreated) {
        // The game screen may open before the SDK has started: the banner shows once created.
        // (Its overlay is there already, so a level's load rasterises the banner ahead.)
        _bannerWanted = adUnitId;
        EnsureOverlay();
        return;
    }
    if (adUnitId != _bannerUnit) {
        Engine::Log::Warning("[HouseAds] ShowBanner for a banner that was not created ({})", MaskSecret(adUnitId));
        return;
    }
    _bannerVisible = true;
    EnsureOverlay();
}

void HouseAdsSdk::HideBanner(const std::string& adUnitId)
{
    if (adUnitId == _bannerUnit) _bannerVisible = false;
    if (_bannerWanted == adUnitId) _bannerWanted.reset();
}

bool HouseAdsSdk::IsBannerShown() const { return _bannerCreated && _bannerLoaded && _bannerVisible; }

void HouseAdsSdk::SetMuted(bool muted) { _muted = muted; }

void HouseAdsSdk::ShowMediationDebugger()
{
    _debuggerShown = true;
    EnsureDriver();
    EnsureOverlay();
    EnsurePressLayer();
    for (const std::string& line : MediationDebuggerLines()) Engine::Log::Info("[HouseAds] {}", line);
}

std::vector<std::string> HouseAdsSdk::MediationDebuggerLines() const
{
    std::vector<std::string> lines;
    lines.push_back(fmt::format("House ads mediation debugger - SDK key {}", MaskSecret(_sdkKey)));
    lines.push_back(fmt::format("Initialised: {}, consent: {}, muted: {}", Engine::BoolText(_initialized),
        Engine::BoolText(_hasUserConsent), Engine::BoolText(_muted)));
    for (AdKind kind : {AdKind::Interstitial, AdKind::Rewarded, AdKind::Banner}) {
        const HouseAdKindSettings& k = KindSettings(kind);
        lines.push_back(fmt::format("{}: fill {:.0f} %, latency {:.1f} s, failure {}", AdKindName(kind),
            k.fillRate * 100, k.latencySeconds, HouseAdsSettings::FailureName(k.failure)));
    }
    for (const auto& [id, unit] : _units)
        lines.push_back(fmt::format("{} {}: {} (loads {}, shows {}, last error {})", AdKindName(unit.kind),
            MaskSecret(id), AdUnitStateName(unit.state), unit.loads, unit.shows, unit.lastError));
    if (_bannerCreated) lines.push_back(fmt::format("banner shown: {}", Engine::BoolText(IsBannerShown())));
    return lines;
}

// Runs once a frame from the driver: due actions first, then the countdown, then input. A reward
// earned in this frame is therefore queued ahead of the hidden event of a close in the same frame,
// and the queue keeps that order.
void HouseAdsSdk::Tick()
{
    double now = Engine::Time::UnscaledTime();
    int frame = Engine::Time::FrameCount();
    // Due actions are moved out before any runs, because an action may call Schedule and so change
    // _scheduled during the loop.
    std::vector<Scheduled> due;
    for (auto it = _scheduled.begin(); it != _scheduled.end();) {
        if (it->due <= now && it->notBeforeFrame <= frame) {
            due.push_back(std::move(*it));
            it = _scheduled.erase(it);
        } else {
            ++it;
        }
    }
    for (Scheduled& s : due) s.action();

    if (_showing) {
        float before = SecondsLeft();
        // Unscaled, because game time is held while the ad is up.
        _showing->elapsed += Engine::Time::UnscaledDeltaTime();
        // Pays once, in the frame the countdown reaches zero: with 0.01 s left and a step of 0.02
        // s, before is 0.01 and the new value 0.
        if (_showing->kind == AdKind::Rewarded && !_showing->rewardEarned && before > 0 && SecondsLeft() <= 0) {
            _showing->rewardEarned = true;
            std::string unit = _showing->adUnitId;
            Schedule(0, [this, unit] { _events.rewardedReceivedReward.Invoke(unit, Reward{REWARD_LABEL, 1}); });
        }
        // A countdown of zero pays at once.
        if (_showing->kind == AdKind::Rewarded && !_showing->rewardEarned && _showing->countdown <= 0) {
            _showing->rewardEarned = true;
            std::string unit = _showing->adUnitId;
            Schedule(0, [this, unit] { _events.rewardedReceivedReward.Invoke(unit, Reward{REWARD_LABEL, 1}); });
        }
    }
    HandleInput();
}

// The renderer's size comes first, then the input's screen, then 540 x 960, so layout and press
// tests have a size without a renderer.
void HouseAdsSdk::TargetSize(int& width, int& height) const
{
    width = 540;
    height = 960;
    if (Engine::Renderer::HasCurrent()) {
        width = Engine::Renderer::Current().Width();
        height = Engine::Renderer::Current().Height();
    } else if (Engine::Input::HasCurrent()) {
        width = Engine::Input::Current().GetScreen().width;
        height = Engine::Input::Current().GetScreen().height;
    }
}

void HouseAdsSdk::EnsurePressLayer()
{
    if (!Engine::Touch::HasCurrent()) return;
    Engine::Touch& touch = Engine::Touch::Current();
    // The id is asked of the current touch library, so a layer is added again if that library does
    // not know it.
    if (touch.HasPressLayer(_pressLayer.id)) return;
    _pressLayer = touch.AddPressLayer(Engine::Touch::OVERLAY_LAYER, [this](Engine::Vector2 p) { return TakesPress(p); });
}

// Converts from screen points, with y up from the bottom, to target pixels, with y down from the
// top. On a 1080 x 1920 screen with a 540 x 960 target, (200, 1820) becomes (100, 50).
Engine::Vector2 HouseAdsSdk::ToTarget(Engine::Vector2 screenPoint) const
{
    int width = 0, height = 0;
    TargetSize(width, height);
    Engine::ScreenSize screen = Engine::Input::HasCurrent() ? Engine::Input::Current().GetScreen() : Engine::ScreenSize{};
    float sx = screen.width > 0 ? static_cast<float>(width) / static_cast<float>(screen.width) : 1.0f;
    float sy = screen.height > 0 ? static_cast<float>(height) / static_cast<float>(screen.height) : 1.0f;
    return {screenPoint.x * sx, (static_cast<float>(screen.height) - screenPoint.y) * sy};
}

// Decides whether the overlay claims a press: a full-screen page takes every press, a banner just
// those on its own rectangle.
bool HouseAdsSdk::TakesPress(Engine::Vector2 screenPoint) const
{
    if (_showing || _debuggerShown) return true;
    if (!IsBannerShown()) return false;
    int width = 0, height = 0;
    TargetSize(width, height);
    return HouseAdLayout::For(AdKind::Banner, width, height).banner.Contains(ToTarget(screenPoint));
}

void HouseAdsSdk::HandleInput()
{
    if (!Engine::Input::HasCurrent()) return;
    Engine::Input& input = Engine::Input::Current();
    // The keys belong to a full-screen page while it is up: Escape closes where closing is allowed.
    if (_showing || _debuggerShown) {
        if (input.TakeKeyPress(Engine::Key::Escape)) {
            if (_debuggerShown)
                _debuggerShown = false;
            else
                CloseAd();
        }
        // Taken and dropped, so that Return does not act on the game under the page.
        input.TakeKeyPress(Engine::Key::Return);
    }
    if (!_showing && !_debuggerShown && !IsBannerShown()) return;
    EnsurePressLayer();
    if (!Engine::Touch::HasCurrent() || !Engine::Touch::Current().HasPressLayer(_pressLayer.id)) return;

    int width = 0, height = 0;
    TargetSize(width, height);
    // Only the lifts of presses this overlay took, so only presses that began while it was up.
    for (const Engine::Finger& f : Engine::Touch::Current().FingersOwnedBy(_pressLayer.id)) {
        if (!f.up || f.cancelled) continue;
        Engine::Vector2 p = ToTarget(f.screenPosition);
        // A lift closes the debugger and is used up by it, so it does not also reach an ad
        // beneath.
        if (_debuggerShown) {
            _debuggerShown = false;
            continue;
        }
        if (_showing) {
            HouseAdLayout layout = HouseAdLayout::For(_showing->kind, width, height);
            // The close button is tried before the card; a click counts if the press both began
            // and ended on the card, so a slide onto it does nothing.
            if (layout.closeButton.Contains(p))
                CloseAd();
            else if (layout.card.Contains(p) && layout.card.Contains(ToTarget(f.startScreenPosition)))
                ClickAd();
            continue;
        }
        if (IsBannerShown() && HouseAdLayout::For(AdKind::Banner, width, height).banner.Contains(p)) {
            std::string unit = _bannerUnit;
            Schedule(0, [this, unit] { _events.bannerClicked.Invoke(unit); });
        }
    }
}

}  // namespace Sdk::Ads
