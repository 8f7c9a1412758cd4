/*
 * Lets a test run the real start-up flow frame by frame while fakes record what it reports. SetUp
 * creates the fakes, publishes them through static pointers and registers templates and scenes;
 * the test may then record consent or replace a scene before it calls Boot, and it runs frames
 * from there. The loader and dialog subclasses fetch the fakes through those pointers, because
 * template factories build them with no access to the fixture. TearDown closes the world before it
 * clears the pointers, so objects still alive until then can reach their services.
 */
#pragma once
// The application booted headless on a manual clock the way the executable boots it: App's
// start-up entry, scene 0 from BuildStartupScene (the settings assets of the game), and the
// game loader App creates from GameSettings.loader. The loader and the no-internet dialog
// report to a fake analytics service and start a fake ads service; both write into one
// timeline together with the scene builder and LoadingLogoFaded, so tests can check the order
// of everything the flow does. Scene 1 is a light stand-in unless a test registers another.
// A 540 × 960 offscreen renderer with the game's art and fonts draws screenshots.

#include "fakes/headless_stage.h"
#include "startup/game_loader.h"
#include "startup/loading_logo.h"
#include "startup/no_internet_dialog.h"
#include "startup/startup_scenes.h"
#include "startup/startup_templates.h"

#include "core/app.h"
#include "core/services/dialogs_service.h"
#include "core/services/player_data_service.h"
#include "core/services/scenes.h"
#include "fakes/ads_service_callbacks.h"
#include "integration/ads/i_ads_service.h"
#include "integration/analytics/i_analytics_service.h"
#include "ui/interface_builder.h"
#include "ui/interface_templates.h"

#include "engine/data_folder.h"
#include "engine/device_info.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/preference_store.h"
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
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace StartupTests {

namespace Integration = Orbel::Client::Integration::Runtime;
using Integration::Analytics::AnalyticType;
using Integration::Analytics::EventParams;

// Everything observable, in the order it happened.
struct Timeline {
    std::vector<std::string> entries;
    void Add(std::string entry) { entries.push_back(std::move(entry)); }
    // Gives the first match, or -1 when the entry is absent. With entries A, B, A, the index of A
    // is 0 and that of C is -1. A missing entry therefore compares as earlier than everything
    // else, so an order check should also make sure that the entry it expects first is present.
    long IndexOf(const std::string& entry) const
    {
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i] == entry) return static_cast<long>(i);
        return -1;
    }
    // Counts whole-string matches: with entries A, B, A, the count of A is 2.
    std::size_t Count(const std::string& entry) const
    {
        return static_cast<std::size_t>(std::count(entries.begin(), entries.end(), entry));
    }
};

// One instance for the whole process, shared by the fakes, the scene builder and the fade handler.
// It outlives each test, which is why SetUp empties it.
inline Timeline& SharedTimeline()
{
    static Timeline timeline;
    return timeline;
}

// Records Technical and CustomEvent calls; the other reports are dropped without a trace, so a
// test that needs one of them has to extend this class first. The vectors keep full arguments,
// while the timeline keeps just the name, to place the call among other events.
class FakeAnalytics final : public Integration::Analytics::IAnalyticsService {
public:
    // The arguments of one Technical call, with the step name copied so that it stays valid after
    // the call.
    struct Technical_ {
        std::string step;
        bool firstStart;
        AnalyticType type;
    };
    // The arguments of one CustomEvent call; the parameters are a copy, so tests can compare them
    // at any later time.
    struct Custom {
        std::string name;
        EventParams parameters;
        bool instant;
        AnalyticType type;
    };
    std::vector<Technical_> technical;
    std::vector<Custom> custom;

    void RunService(const Integration::Settings::IntegrationSettings&) override { }
    void RunInstant() override { }
    void RunDelayed(float) override { }
    void VideoAdsAvailable(const std::string&, const std::string&, const std::string&, AnalyticType) override { }
    void VideoAdsStarted(const std::string&, const std::string&, const std::string&, AnalyticType) override { }
    void VideoAdsWatch(const std::string&, const std::string&, const std::string&, int, AnalyticType) override { }
    void RateUs(const std::string&, int, AnalyticType) override { }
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
    void Technical(const std::string& stepName, bool firstStart, AnalyticType analyticType) override
    {
        // The timeline gets the bare step name, so a step and a custom event of the same name
        // would look alike there. The vector tells them apart.
        technical.push_back({stepName, firstStart, analyticType});
        SharedTimeline().Add(stepName);
    }
    void LevelUp(int, AnalyticType) override { }
    void Errors(const std::string&, const std::string&, const std::string&, AnalyticType) override { }
    void SkinUnlock(const std::string&, const std::string&, const std::string&, const std::string&, AnalyticType) override
    {
    }
    void AbGroup(const std::string&, const std::string&, AnalyticType) override { }
    void CustomEvent(const std::string& eventName, const EventParams& eventParams, bool sendInstant,
        AnalyticType analyticType) override
    {
        custom.push_back({eventName, eventParams, sendInstant, analyticType});
        SharedTimeline().Add(eventName);
    }
    // Refers to the stored member, so a reference held by a caller sees a supplier set later.
    const AbGroupSupplier& AbGroupParam() const override { return _ab; }
    void SetAbGroupParam(AbGroupSupplier supplier) override { _ab = std::move(supplier); }

    // Step names in call order with repeats kept, so its size can serve as a progress mark to wait
    // for.
    std::vector<std::string> Steps() const
    {
        std::vector<std::string> steps;
        for (const auto& t : technical) steps.push_back(t.step);
        return steps;
    }

private:
    AbGroupSupplier _ab;
};

// An ads service that never has a video ready and never plays one. ShowVideo returns false and
// drops its callback uncalled, so a flow that waits for that callback would not go on.
class FakeAds final : public TestFakes::FakeAdsCallbacks {
public:
    // Tells how often the manual start was asked for; the timeline entry tells when.
    int runServiceManualCalls = 0;

    void RunService(const Integration::Settings::IntegrationSettings&) override { }
    void RunServiceManual() override
    {
        ++runServiceManualCalls;
        SharedTimeline().Add("RunServiceManual");
    }
    bool IsInterstitialVideoReady() const override { return false; }
    bool IsRewardVideoReady() const override { return false; }
    bool IsPlayingAd() const override { return false; }
    bool ShowVideo(bool, const std::string&, std::function<void()>, bool) override { return false; }
    void ShowBanner() override { }
    void HideBanner() override { }
    void LoadInterstitial() override { }
    void LoadRewardedAd() override { }
    void CreteBanner() override { }
};

// Returns a reference to the pointer, so SetUp and TearDown can assign through the call. The
// pointer does not own the fake, and it is null outside the span from SetUp to TearDown.
inline FakeAnalytics*& CurrentAnalytics()
{
    static FakeAnalytics* analytics = nullptr;
    return analytics;
}
// Works as CurrentAnalytics does, for the ads fake.
inline FakeAds*& CurrentAds()
{
    static FakeAds* ads = nullptr;
    return ads;
}

// Replaces just the two service lookups; all other behaviour is GameLoader's own. The pointers are
// read at each call, not stored at creation.
class TestGameLoader final : public GameLoader {
protected:
    Integration::Analytics::IAnalyticsService* AnalyticsService() const override { return CurrentAnalytics(); }
    Integration::Ads::IAdsService* AdsService() const override { return CurrentAds(); }
};

// Sends the dialog's pop-up reports to the fake that the loader also uses, so both appear in one
// record.
class TestNoInternetDialog final : public UI::NoInternetDialog {
protected:
    Integration::Analytics::IAnalyticsService* AnalyticsService() const override { return CurrentAnalytics(); }
};

// Locale and WithSplash are virtual and read in SetUp, not in the constructor, so a derived
// fixture's override takes effect.
class StartupFixture : public TestFakes::HeadlessStage {
protected:
    StartupFixture()
        : HeadlessStage({.echoVariable = "STARTUP_TEST_ECHO",
            .captureLog = true,
            .dataFolderPrefix = "skyhop_startup_",
            .sourceAssets = true})
    {
    }
    // The system locale the application starts with.
    virtual std::string Locale() const { return "en"; }
    // Whether the loader has a splash template (the game's has).
    virtual bool WithSplash() const { return true; }

    void SetUp() override
    {
        // Set before Boot starts the application, so the chosen language is in place when App
        // initializes.
        Engine::DeviceInfo::SetLanguageOverride(Locale());
        SharedTimeline().entries.clear();
        analytics = std::make_unique<FakeAnalytics>();
        ads = std::make_unique<FakeAds>();
        // Published before the templates below can build anything that asks for a service.
        CurrentAnalytics() = analytics.get();
        CurrentAds() = ads.get();

        Engine::RendererSettings settings = GameArtSettings();
        settings.drawEveryFrame = drawEveryFrame;
        OpenRenderer(settings);
        OpenInput();

        UI::RegisterInterfaceTemplates();
        Startup::RegisterStartupTemplates();
        // Asked once and copied, so the factory below captures a bool and holds no pointer to the
        // fixture.
        const bool splash = WithSplash();
        // Whatever instantiates this template name gets a TestGameLoader, and with it the fake
        // services. The root object's name matters too, since Loader() finds it by that name.
        Engine::Templates::Register(Startup::GAME_LOADER_TEMPLATE, [splash](Engine::GameObject* parent) {
            Engine::GameObject* root = Engine::GameObject::Create("GameLoader", parent);
            auto* loader = root->AddComponent<TestGameLoader>();
            loader->loadingLogoTemplate = Startup::LOADING_LOGO_TEMPLATE;
            loader->splashScreenTemplate = splash ? Startup::SPLASH_SCREEN_TEMPLATE : "";
            loader->viewsContainerTemplate = UI::VIEWS_CONTAINER_TEMPLATE;
            return root;
        });
        Engine::Templates::Register(Startup::NO_INTERNET_DIALOG_TEMPLATE, [](Engine::GameObject* parent) {
            Engine::RectTransform* rect = UI::Build::Stretched(parent, "NoInternetDialog");
            auto* group = rect->GetGameObject().AddComponent<Engine::CanvasGroup>();
            auto* view = rect->GetGameObject().AddComponent<TestNoInternetDialog>();
            // The group is assigned before the shared layout function runs, so the view is already
            // complete in this respect when its nodes are built.
            view->viewGroup = group;
            Startup::LayOutNoInternetDialog(rect->GetGameObject(), *view);
            return &rect->GetGameObject();
        });
        Engine::SceneManager::Register(Core::Services::Scenes::PRELOADER, "Startup", BuildStartupScene);
        // The entry is written when the scene is built, so tests can check what came before and
        // after the game scene.
        Engine::SceneManager::Register(Core::Services::Scenes::GAME, "Game", [] {
            SharedTimeline().Add("GameSceneBuilt");
            Engine::GameObject::Create("GameSceneRoot");
        });
    }

    // Boots the application as the runtime does: the before-first-scene entry, then scene 0.
    void Boot()
    {
        // Has to come first, as the scene load and the subscription below need the running App.
        Core::App::Initialize();
        Engine::SceneManager::LoadSceneNow(Core::Services::Scenes::PRELOADER);
        // Subscribed before Boot returns and thus before the test runs its first frame. The
        // handler holds a pointer to the fixture.
        Core::App::Instance->Subscribe(Core::Notifications::NotificationType::LoadingLogoFaded,
            Core::Notifications::NotificationHandler::Function([this](auto, const auto&) {
                SharedTimeline().Add("LoadingLogoFaded");
                ++fadedCount;
                // Read inside the handler, because the count may have changed by the time the test
                // looks at it.
                blockingAtFade = Dialogs()->BlockingOperationsCount();
            }));
    }

    void TearDown() override
    {
        // Closing the world comes first: the fakes are still alive and published while its objects
        // go away. The fakes themselves are freed later, with the fixture.
        CloseWorld();
        CurrentAnalytics() = nullptr;
        CurrentAds() = nullptr;
    }

    Core::Services::DialogsService* Dialogs() const { return Core::App::Get<Core::Services::DialogsService>(); }
    Core::Services::PlayerDataService* PlayerData() const
    {
        return Core::App::Get<Core::Services::PlayerDataService>();
    }
    static GameLoader* Loader()
    {
        // Null until the loader has been created, so tests can also use this to check that it does
        // not exist yet.
        Engine::GameObject* object = Engine::GameObject::Find("GameLoader");
        return object ? object->GetComponent<GameLoader>() : nullptr;
    }
    static LoadingLogo* Logo()
    {
        // Finds the logo by object name, so renaming that object would make this return null.
        Engine::GameObject* object = Engine::GameObject::Find("LoadingLogo");
        return object ? object->GetComponent<LoadingLogo>() : nullptr;
    }
    UI::IDialogController* OpenPrivacyDialog() const
    {
        // Null both when there is no dialogs service yet and when the dialog is not open, so it
        // can be polled from the first frame on.
        return Dialogs() ? Dialogs()->GetOpenedDialogByName(UI::ViewName::PrivacyDialog) : nullptr;
    }
    // Puts the consent on record before the application starts, as an earlier launch did.
    void RecordConsent() { Engine::PreferenceStore::Shared().SetInt("is_gdpr_applied", 1); }

    // A tap at a screen point (pixels, y up): down this frame, up the next.
    void Tap(Engine::Vector2 point)
    {
        // Press and release each get a frame of their own, so a tap moves the clock on by two
        // frames.
        touch->InjectFingerDown(0, point);
        RunFrames(1);
        touch->InjectFingerUp(0, point);
        RunFrames(1);
    }

    static std::filesystem::path ShotsFolder()
    {
        std::filesystem::path folder = std::filesystem::path(SKYHOP_BINARY_DIR) / "screenshots" / "startup";
        // Does nothing when the folder exists and throws when it cannot be created.
        std::filesystem::create_directories(folder);
        return folder;
    }

    // Owns the fake that CurrentAnalytics points to; it stays readable until the fixture is
    // destroyed.
    std::unique_ptr<FakeAnalytics> analytics;
    std::unique_ptr<FakeAds> ads;
    // Counts LoadingLogoFaded notifications since Boot; tests wait for it to leave zero.
    int fadedCount = 0;
    // Also 0 before the fade, so it means something only once fadedCount is above 0.
    std::uint32_t blockingAtFade = 0;
    // Set before SetUp: the renderer draws every frame of the loop, as a window does.
    bool drawEveryFrame = false;
};

}  // namespace StartupTests
