/*
 * Boots the real application, puts recording fakes behind its services and lets a test act on
 * views as the game or a player would. SetUp installs the fakes and the language before the boot,
 * then builds the interface root, hands its layers to the dialogs service and starts recording
 * notifications. A test then opens views with Open, touches them with Tap, and reads the outcome
 * from `sent`, the fakes and the service pointers. Open empties `sent` once the view is up, so
 * counts taken afterwards cover only what the test itself caused. A derived fixture that overrides
 * SetUp or TearDown has to call the versions here.
 */
#pragma once
// The game's views on their own: the application booted headless on a manual clock with every
// settings asset of the game, the interface root built the way the start-up flow builds it, the
// game's view templates registered, and fake ads and analytics services in place of the
// integration layer's. Notifications the views send are recorded. A 540 × 960 offscreen
// renderer with the game's art and fonts draws screenshots.

#include "core/app.h"
#include "core/notifications/notification_params.h"
#include "core/services/dialogs_service.h"
#include "core/services/i_game_options_service.h"
#include "core/services/i_player_data_service.h"
#include "core/services/locale_service.h"
#include "core/settings/settings_container.h"
#include "fakes/ads_service_callbacks.h"
#include "fakes/headless_stage.h"
#include "integration/ads/i_ads_service.h"
#include "integration/analytics/i_analytics_service.h"
#include "ui/base_view_controller.h"
#include "ui/game_view_templates.h"
#include "ui/interface_templates.h"
#include "ui/localized_item.h"
#include "ui/localized_item_formatable.h"
#include "ui/view_services.h"
#include "ui/views_container.h"

#include "engine/button.h"
#include "engine/canvas.h"
#include "engine/data_folder.h"
#include "engine/device_info.h"
#include "engine/input.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/preference_store.h"
#include "engine/rect_transform.h"
#include "engine/renderer.h"
#include "engine/resources.h"
#include "engine/scene_manager.h"
#include "engine/screen.h"
#include "engine/templates.h"
#include "engine/time.h"
#include "engine/touch.h"
#include "engine/tweens.h"
#include "engine/ui_hit_tester.h"
#include "engine/url_opener.h"
#include "engine/world.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ScreenTests {

namespace Integration = Orbel::Client::Integration::Runtime;
using Core::Notifications::NotificationType;
using Integration::Analytics::AnalyticType;
using Integration::Analytics::EventParams;

// Keeps only rate-us calls and custom events. The other events are swallowed by empty overrides,
// so a test that needs one of them must first give it a list here.
class FakeAnalytics final : public Integration::Analytics::IAnalyticsService {
public:
    // One CustomEvent call, held by value because the name and parameters arrive as references
    // that may not outlive the call.
    struct Custom {
        std::string name;
        EventParams parameters;
        bool instant;
        AnalyticType type;
    };
    struct Rating {
        std::string reason;
        int result;
        AnalyticType type;
    };
    // Both lists only grow. GoogleTest builds a new fixture object for each test, so they start
    // empty every time.
    std::vector<Custom> custom;
    std::vector<Rating> ratings;

    // The "action_name" values of the "pause_button" events, in order.
    std::vector<std::string> PauseActions() const
    {
        // An event without "action_name" adds an empty string instead of being skipped, so the
        // size of the result still equals the number of "pause_button" events.
        std::vector<std::string> actions;
        for (const auto& c : custom)
            if (c.name == "pause_button") actions.push_back(c.parameters.value("action_name", std::string()));
        return actions;
    }

    void RunService(const Integration::Settings::IntegrationSettings&) override { }
    void RunInstant() override { }
    void RunDelayed(float) override { }
    void VideoAdsAvailable(const std::string&, const std::string&, const std::string&, AnalyticType) override { }
    void VideoAdsStarted(const std::string&, const std::string&, const std::string&, AnalyticType) override { }
    void VideoAdsWatch(const std::string&, const std::string&, const std::string&, int, AnalyticType) override { }
    void RateUs(const std::string& reason, int result, AnalyticType type) override
    {
        ratings.push_back({reason, result, type});
    }
    void LevelStart(const std::optional<Integration::Analytics::LevelInfo>&, AnalyticType) override { }
    void LevelFinish(
        const std::optional<Integration::Analytics::LevelInfo>&, const std::string&, int, int, AnalyticType) override
    {
    }
    void StageStart(const std::optional<Integration::Analytics::LevelInfo>&,
        const std::optional<Integration::Analytics::StageInfo>&, AnalyticType) override
    {
    }
    void StageFinish(const std::optional<Integration::Analytics::LevelInfo>&,
        const std::optional<Integration::Analytics::StageInfo>&, const std::string&, int, int, AnalyticType) override
    {
    }
    void Tutorial(const std::string&, AnalyticType) override { }
    void Technical(const std::string&, bool, AnalyticType) override { }
    void LevelUp(int, AnalyticType) override { }
    void Errors(const std::string&, const std::string&, const std::string&, AnalyticType) override { }
    void SkinUnlock(const std::string&, const std::string&, const std::string&, const std::string&, AnalyticType) override
    {
    }
    void AbGroup(const std::string&, const std::string&, AnalyticType) override { }
    void CustomEvent(const std::string& name, const EventParams& params, bool instant, AnalyticType type) override
    {
        custom.push_back({name, params, instant, type});
    }
    // Gives a reference to the stored supplier, which is default-constructed until SetAbGroupParam
    // replaces it.
    const AbGroupSupplier& AbGroupParam() const override { return _ab; }
    void SetAbGroupParam(AbGroupSupplier supplier) override { _ab = std::move(supplier); }

private:
    AbGroupSupplier _ab;
};

// Rewarded videos on demand: ShowVideo keeps the reward callback as the real service does, and
// the test decides when (or whether) the video completes.
class FakeAds final : public TestFakes::FakeAdsCallbacks {
public:
    // Set to false to play the case of no video being loaded: IsRewardVideoReady then reports
    // false and ShowVideo refuses.
    bool rewardedReady = true;
    bool playing = false;
    int bannerShows = 0;
    std::vector<std::string> placements;
    // The callback of the video now playing, empty at other times. There is one slot because
    // ShowVideo takes no second video while one plays.
    std::function<void()> reward;

    // The video ends: the reward is paid when `completed`.
    void FinishVideo(bool completed)
    {
        // The state is reset before the callback runs, so a reward handler may call ShowVideo
        // again. If `playing` were still true that call would start nothing, and clearing `reward`
        // after the callback would wipe out the one just stored.
        playing = false;
        auto callback = std::move(reward);
        // A moved-from std::function is in an unspecified state, so it is emptied explicitly.
        reward = nullptr;
        // A video that was not completed drops its callback uncalled. Calling FinishVideo with no
        // video started does nothing either.
        if (completed && callback) callback();
    }

    void RunService(const Integration::Settings::IntegrationSettings&) override { }
    void RunServiceManual() override { }
    bool IsInterstitialVideoReady() const override { return false; }
    bool IsRewardVideoReady() const override { return rewardedReady; }
    bool IsPlayingAd() const override { return playing; }
    bool ShowVideo(bool rewarded, const std::string& placement, std::function<void()> callback, bool) override
    {
        // A request during a video answers true but stores nothing: two quick taps leave one entry
        // in `placements` and pay one reward. This check comes first, so it holds whatever
        // `rewarded` and `rewardedReady` say.
        if (playing) return true;
        // Interstitials are refused, in agreement with IsInterstitialVideoReady. A refused request
        // leaves no trace in `placements`.
        if (!rewarded || !rewardedReady) return false;
        placements.push_back(placement);
        reward = std::move(callback);
        playing = true;
        return true;
    }
    void ShowBanner() override { ++bannerShows; }
    void HideBanner() override { }
    void LoadInterstitial() override { }
    void LoadRewardedAd() override { }
    void CreteBanner() override { }
};

// A notification as it was sent.
struct Sent {
    NotificationType type;
    // Can be null, since a notification may be dispatched without parameters. Requested relies on
    // dynamic_cast giving null for a null pointer.
    Core::Notifications::NotificationParamsPtr params;
};

// Base of the view tests. It derives from the headless stage for the world, clock, renderer and
// input, and adds the application, the interface root and the recorded notifications.
class ScreenFixture : public TestFakes::HeadlessStage {
protected:
    ScreenFixture()
        : HeadlessStage({.echoVariable = "UI_TEST_ECHO",
            .captureLog = true,
            .dataFolderPrefix = "skyhop_screens_",
            .sourceAssets = true})
    {
    }
    // Override to boot in another language. SetUp reads it, not the constructor, because a virtual
    // call made in a base constructor would not reach the derived class.
    virtual std::string Locale() const { return "en"; }

    void SetUp() override
    {
        // Done before the boot, so whatever asks for the device language during it gets the test's
        // locale and the result does not depend on the machine.
        Engine::DeviceInfo::SetLanguageOverride(Locale());
        // The override holds pointers to the two fakes, so it must be gone before they are. It is
        // in place before the application starts, so the boot finds the fakes too.
        services = std::make_unique<UI::ViewServicesOverride>(&ads, &analytics);

        OpenRenderer();
        OpenInput();
        // Templates have to be registered before anything is instantiated from them, including the
        // interface root further down.
        UI::RegisterInterfaceTemplates();
        UI::RegisterGameViewTemplates();

        // The settings object and its list exist before Initialize runs, so the boot has them at
        // hand. A new settings asset of the game needs its path added here.
        Engine::GameObject* settingsObject = Engine::GameObject::Create("Settings");
        settingsObject->AddComponent<Core::Settings::SettingsContainer>()->allSettings = std::vector<std::string>{
            "settings/application_settings.json",
            "settings/game_settings.json",
            "settings/ui_system_settings.json",
            "settings/game_audio_settings.json",
            "settings/local_notification_settings.json",
            "settings/sound_settings.json",
        };
        Core::App::Initialize();
        // Frames for the boot to get through before the services are fetched.
        RunFrames(12);
        dialogs = Core::App::Get<Core::Services::DialogsService>();
        locale = Core::App::Get<Core::Services::LocaleService>();
        ASSERT_NE(dialogs, nullptr);
        ASSERT_NE(locale, nullptr);
        playerData = Core::App::Get<Core::Services::IPlayerDataService>();
        options = Core::App::Get<Core::Services::IGameOptionsService>();
        ASSERT_NE(playerData, nullptr);
        ASSERT_NE(options, nullptr);

        // The dialogs service is given the size and the layers of this very instance. Views opened
        // later are placed under these roots, and tests that compute positions read the size back
        // through DialogsRootSize.
        Engine::GameObject* root = Engine::Templates::Instantiate(UI::VIEWS_CONTAINER_TEMPLATE);
        container = root->GetComponent<UI::ViewsContainer>();
        dialogs->SetDialogsRootSize(root->GetComponent<Engine::RectTransform>()->size());
        dialogs->SetScreensRootTransform(container->ScreensLayer.Get())
            .SetWidgetsRootTransform(container->WidgetsLayer.Get())
            .SetDialogsRootTransform(container->DialogsLayer.Get())
            .SetLoaderRootTransform(container->LoaderLayer.Get())
            .SetLockerRootTransform(container->LockerLayer.Get());
        dialogs->SetRaycaster(container->Raycaster.Get());

        // Only the types listed here reach `sent`. Count gives 0 for any other type even when it
        // was dispatched, so add the type here before asserting on it.
        for (NotificationType type : {NotificationType::ShowView, NotificationType::LoadLevel,
                 NotificationType::LoadNextLevel, NotificationType::OnRevive, NotificationType::LevelFailed,
                 NotificationType::OpenLevelFromMenu, NotificationType::RateUsDialogClosed})
            Core::App::Instance->Subscribe(type,
                Core::Notifications::NotificationHandler::Function(
                    [this](NotificationType t, const Core::Notifications::NotificationParamsPtr& p) {
                        sent.push_back({t, p});
                    }));
        RunFrames(1);
        // With the variable set, the log of the boot is printed before it is cleared. After the
        // clear, a test that reads the log sees only lines from its own run.
        if (std::getenv("UI_TEST_ECHO"))
            for (const auto& line : log->Lines()) fprintf(stderr, "LOG %s\n", line.message.c_str());
        log->Clear();
    }

    void TearDown() override
    {
        // The world closes while the override still stands, so anything a view asks of the ads or
        // analytics services as it goes away still reaches the fakes.
        CloseWorld();
        services.reset();
    }

    // Opens a view through a ShowView notification, as the game does, past the request cooldown.
    template <class View>
    View* Open(UI::ViewName name, std::any data = {}, UI::ViewCreationOptions opts = UI::ViewCreationOptions::None)
    {
        // Without these frames, a request made soon after another could fall within the cooldown
        // and open nothing.
        RunFrames(4);
        Core::App::Instance->Dispatch(NotificationType::ShowView,
            Core::Notifications::ShowViewNotificationParams::Get(name, opts, std::move(data)));
        // Null when no dialog of that name is open or when it is not a View, so callers assert on
        // the result before using it. The lookup follows the dispatch with no frame between, which
        // lets a test see the view in its opening state.
        auto* view = dynamic_cast<View*>(dialogs->GetOpenedDialogByName(name));
        // Drops the ShowView just sent, together with anything recorded earlier. Requested for the
        // view just opened therefore starts at 0.
        sent.clear();
        return view;
    }

    // Presses and lifts a finger at the centre of a control, as a player's tap.
    void Tap(const Engine::Component& control)
    {
        // The point is in screen coordinates, as touches are, and the control must carry a
        // RectTransform. The frame between down and up lets the press be seen before the release,
        // and the last frame lets the release be handled.
        Engine::Vector2 at = control.GetComponent<Engine::RectTransform>()->ScreenRect().Center();
        touch->InjectFingerDown(0, at);
        RunFrames(1);
        touch->InjectFingerUp(0, at);
        RunFrames(1);
    }

    std::size_t Count(NotificationType type) const
    {
        std::size_t n = 0;
        for (const auto& s : sent)
            if (s.type == type) ++n;
        return n;
    }
    // In the order of dispatch, for tests where the sequence matters and not just the counts.
    std::vector<NotificationType> Types() const
    {
        std::vector<NotificationType> types;
        for (const auto& s : sent) types.push_back(s.type);
        return types;
    }
    // The views of `name` requested with ShowView since the last clear.
    std::size_t Requested(UI::ViewName name) const
    {
        // Counts requests, not openings: a ShowView that the dialogs service ignored is counted as
        // well.
        std::size_t n = 0;
        for (const auto& s : sent)
            if (s.type == NotificationType::ShowView)
                if (auto* p = dynamic_cast<Core::Notifications::ShowViewNotificationParams*>(s.params.get()))
                    if (p->ViewName == name) ++n;
        return n;
    }

    // Creates the folder on demand. Calling it again is harmless, because create_directories
    // accepts a folder that already exists.
    static std::filesystem::path ShotsFolder()
    {
        std::filesystem::path folder = std::filesystem::path(SKYHOP_BINARY_DIR) / "screenshots" / "ui";
        std::filesystem::create_directories(folder);
        return folder;
    }

    // The fakes are declared before `services`. Members are destroyed in reverse order, so the
    // override goes first even if TearDown never reset it.
    FakeAds ads;
    FakeAnalytics analytics;
    std::unique_ptr<UI::ViewServicesOverride> services;
    // Null until SetUp fills them in. They are borrowed and must not be deleted or used after
    // TearDown.
    Core::Services::DialogsService* dialogs = nullptr;
    Core::Services::LocaleService* locale = nullptr;
    Core::Services::IPlayerDataService* playerData = nullptr;
    Core::Services::IGameOptionsService* options = nullptr;
    UI::ViewsContainer* container = nullptr;
    std::vector<Sent> sent;
};

}  // namespace ScreenTests
