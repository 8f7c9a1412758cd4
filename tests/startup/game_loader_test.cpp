// The game loader's flow on a manual clock: the order of its steps and analytics reports on a
// first and a later launch, the consent recorded only by the accept button, the ad SDK started
// once and only with consent, the waits on game time while the bar fills on unscaled time, the
// blocking count left raised after the fade, and a game scene that fails to build.

#include "startup_fixture.h"

#include "startup/game_scene_status.h"
#include "startup/privacy_dialog.h"

#include "ui/views_container.h"

#include "engine/canvas.h"
#include "engine/canvas_group.h"
#include "engine/label.h"
#include "engine/ui_hit_tester.h"

namespace {

using namespace StartupTests;
using Core::Notifications::NotificationType;

// Boots the start-up scene through the shared fixture, steps frames until a condition holds, and
// then reads what the run left behind. The evidence comes from the fakes: analytics steps, the ad
// SDK's call counter, a shared timeline that puts their events in one order, and the live logo and
// dialog objects. Whatever the loader finds at launch, such as recorded consent or a replaced
// scene registration, has to be set before Boot(). Without recorded consent the flow stops at the
// privacy dialog, so those tests wait for it before they tap. Durations are counted in frames of
// 1/30 s.
constexpr const char* PRIVACY_URL = "https://skyhop.example/privacy";

class GameLoaderTest : public StartupFixture {
protected:
    // Null while no dialog is open, so callers check the result or wait for the dialog first.
    UI::PrivacyDialog* Privacy() const { return dynamic_cast<UI::PrivacyDialog*>(OpenPrivacyDialog()); }
    // Waits for the privacy dialog to be open and done with its animation.
    UI::PrivacyDialog* WaitForPrivacyDialog()
    {
        // Looks the dialog up again on each call, because it does not exist yet when the wait
        // begins. The comparisons with 1 are exact: a dialog at 0.99 alpha still counts as moving,
        // and its button would not yet be at its final place.
        auto shown = [&] {
            UI::PrivacyDialog* d = Privacy();
            return d && d->viewGroup->alpha == 1 && d->GetGameObject().GetTransform().LocalScale().x == 1;
        };
        // Running out of frames gives null, which the callers turn into a fatal assertion before
        // they touch the dialog.
        if (!RunFramesUntil(shown)) return nullptr;
        return Privacy();
    }
    static Engine::Vector2 CentreOf(const Engine::Component& c)
    {
        // The component must have a RectTransform; the result is in the screen coordinates that
        // Tap takes.
        return c.GetComponent<Engine::RectTransform>()->ScreenRect().Center();
    }
    // Dereferences the open dialog without a check, so it may be called only after
    // WaitForPrivacyDialog has succeeded.
    void TapAccept() { Tap(CentreOf(*Privacy()->acceptButton.Get())); }
    bool Faded() const { return fadedCount > 0; }
};

TEST_F(GameLoaderTest, FirstLaunchAsksForConsentThenLoadsTheGameInOrder)
{
    Boot();
    UI::PrivacyDialog* dialog = WaitForPrivacyDialog();
    ASSERT_NE(dialog, nullptr);
    // The whole list is compared, so an extra, missing or swapped step fails, not just a wrong
    // last one.
    EXPECT_EQ(analytics->Steps(),
        (std::vector<std::string>{"01_StartGameLoader", "02_GameLoader", "03_EndGameLoader", "04_GDPR"}));
    EXPECT_EQ(ads->runServiceManualCalls, 0) << "the ad SDK waits for consent";
    // IndexOf gives -1 for an entry that is not in the timeline.
    EXPECT_EQ(SharedTimeline().IndexOf("GameSceneBuilt"), -1);

    TapAccept();
    ASSERT_TRUE(RunFramesUntil([&] { return Faded(); }));
    // Reports, the ad SDK's start, the scene build and the fade share this one list, which is what
    // lets the test pin the order between different subsystems: pop_up before RunServiceManual,
    // and that before 05_Startup.
    EXPECT_EQ(SharedTimeline().entries,
        (std::vector<std::string>{"01_StartGameLoader", "02_GameLoader", "03_EndGameLoader", "04_GDPR", "pop_up",
            "RunServiceManual", "05_Startup", "GameSceneBuilt", "LoadingLogoFaded"}));
    for (const auto& step : analytics->technical) {
        EXPECT_TRUE(step.firstStart) << step.step;
        EXPECT_EQ(step.type, AnalyticType::All) << step.step;
    }
    ASSERT_EQ(analytics->custom.size(), 1u);
    const FakeAnalytics::Custom& popUp = analytics->custom[0];
    EXPECT_EQ(popUp.name, "pop_up");
    EXPECT_EQ(
        popUp.parameters, (EventParams{{"pop_up_id", "gdpr"}, {"show_reason", "first_launch"}, {"result", "accept"}}));
    EXPECT_FALSE(popUp.instant);
    EXPECT_EQ(popUp.type, AnalyticType::AppMetrica);
    EXPECT_EQ(Engine::SceneManager::ActiveSceneIndex(), Core::Services::Scenes::GAME);

    // The fade is announced before the loader is gone, so two more frames pass before the objects
    // are looked up.
    RunFrames(2);
    EXPECT_EQ(Loader(), nullptr) << "the loader destroys itself at the end";
    EXPECT_EQ(Logo(), nullptr) << "and the logo with it";
    // Counted again after the extra frames, so a second announcement would show up as 2.
    EXPECT_EQ(fadedCount, 1);
}

TEST_F(GameLoaderTest, LaterLaunchWithConsentOnRecordSkipsTheDialog)
{
    RecordConsent();
    Boot();
    bool dialogSeen = false;
    ASSERT_TRUE(RunFramesUntil([&] {
        // Latches the sighting on each frame. A single look at the end would miss a dialog that
        // opened and closed before the fade.
        dialogSeen = dialogSeen || OpenPrivacyDialog() != nullptr;
        return Faded();
    }));
    EXPECT_FALSE(dialogSeen);
    EXPECT_EQ(SharedTimeline().entries,
        (std::vector<std::string>{"01_StartGameLoader", "02_GameLoader", "03_EndGameLoader", "RunServiceManual",
            "05_Startup", "GameSceneBuilt", "LoadingLogoFaded"}));
    EXPECT_TRUE(analytics->custom.empty()) << "no pop_up without the dialog";
    EXPECT_EQ(ads->runServiceManualCalls, 1);
}

TEST_F(GameLoaderTest, LoadReturnsTheGameContainerThatOutlivesTheSceneChange)
{
    RecordConsent();
    Boot();
    ASSERT_TRUE(RunFramesUntil([&] { return Loader() != nullptr; }));
    // The pointer is taken before the scene change and compared again afterwards: the same address
    // shows that the container was carried over and not built anew under the same name.
    Engine::GameObject* container = Engine::GameObject::Find("GameContainer");
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(Core::App::Instance->GameRoot(), container);
    EXPECT_TRUE(container->SurvivesSceneLoad());
    EXPECT_TRUE(Loader()->GetGameObject().SurvivesSceneLoad());

    ASSERT_TRUE(RunFramesUntil([&] { return Faded(); }));
    RunFrames(2);
    ASSERT_EQ(Engine::GameObject::Find("GameContainer"), container);
    Engine::GameObject* views = Engine::GameObject::Find("ViewsContainer");
    ASSERT_NE(views, nullptr);
    EXPECT_EQ(views->ParentObject(), container);
    auto* layers = views->GetComponent<UI::ViewsContainer>();
    // The dialog manager must hand out the very layers of this container. Roots left pointing at
    // another object would put views where nothing carries them across the scene change.
    EXPECT_EQ(Dialogs()->GetScreensRootTransform(), layers->ScreensLayer.Get());
    EXPECT_EQ(Dialogs()->GetWidgetsRootTransform(), layers->WidgetsLayer.Get());
    EXPECT_EQ(Dialogs()->GetDialogsRootTransform(), layers->DialogsLayer.Get());
    EXPECT_EQ(Dialogs()->GetLoaderRootTransform(), layers->LoaderLayer.Get());
    EXPECT_EQ(Dialogs()->GetLockerRootTransform(), layers->LockerLayer.Get());
    EXPECT_EQ(Dialogs()->Raycaster(), layers->Raycaster.Get());
    EXPECT_EQ(Dialogs()->DialogsRootSize().x, 540);
    EXPECT_EQ(Dialogs()->DialogsRootSize().y, 960);
    EXPECT_NE(Engine::GameObject::Find("GameSceneRoot"), nullptr);
}

TEST_F(GameLoaderTest, SplashThenTheLogoFadesInAfterTwoSecondsOverThreeTenths)
{
    RecordConsent();
    Boot();
    ASSERT_TRUE(RunFramesUntil([&] { return Logo() != nullptr; }));
    ASSERT_NE(Engine::GameObject::Find("SplashScreen"), nullptr);
    // Time zero for the checks below is the first frame on which the logo exists, not the boot.
    const double shown = Engine::Time::TimeAsDouble();
    EXPECT_EQ(Logo()->fadeGroup->alpha, 0);
    RunFrames(55);  // 1.83 s
    EXPECT_EQ(Logo()->fadeGroup->alpha, 0) << "the fade starts after 2 s";
    EXPECT_EQ(analytics->Steps().size(), 2u);
    // The third step is reported when the fade ends, so its time measures wait and fade together:
    // 2 + 0.3 = 2.3 s. The tolerance of 0.05 s is one and a half frames.
    ASSERT_TRUE(RunFramesUntil([&] { return analytics->Steps().size() == 3; }));
    EXPECT_NEAR(Engine::Time::TimeAsDouble() - shown, 2.3, 0.05);
    EXPECT_FLOAT_EQ(Logo()->fadeGroup->alpha, 1);
    RunFrames(1);
    EXPECT_EQ(Engine::GameObject::Find("SplashScreen"), nullptr) << "the splash goes once the logo is in";
}

TEST_F(GameLoaderTest, WaitsAreGameTimeWhileTheBarFillsOnUnscaledTime)
{
    RecordConsent();
    Boot();
    // With three steps reported the logo has finished fading in, and the next thing due is the
    // pause before the start-up.
    ASSERT_TRUE(RunFramesUntil([&] { return analytics->Steps().size() == 3; }));
    // Game time stands still: the 0.5 s pause before the start-up never ends.
    Engine::Time::SetTimeScale(0);
    // 60 frames are 2 s of unscaled time, four times the pause. Had the pause run on unscaled
    // time, the fourth step and the ad SDK's start would have come by now.
    RunFrames(60);
    EXPECT_EQ(analytics->Steps().size(), 3u);
    EXPECT_EQ(ads->runServiceManualCalls, 0);

    Engine::Time::SetTimeScale(1);
    ASSERT_TRUE(RunFramesUntil([&] { return SharedTimeline().IndexOf("GameSceneBuilt") >= 0; }));
    // Stopped again as soon as the scene is built, so that the rest of the bar's filling happens
    // with game time at zero.
    Engine::Time::SetTimeScale(0);
    // The bar still fills to full on unscaled time...
    ASSERT_TRUE(RunFramesUntil([&] { return Logo()->CurrentWidth() >= 1; }, 90));
    // ...but the pause after it is game time, so the logo stays.
    RunFrames(60);
    EXPECT_FALSE(Faded());
    EXPECT_FLOAT_EQ(Logo()->fadeGroup->alpha, 1);

    Engine::Time::SetTimeScale(1);
    // 14 frames are 0.47 s, just short of the 0.5 s pause. Pause and fade together take 0.83 s,
    // about 25 frames, so the limit of 30 further frames below leaves room.
    RunFrames(14);
    EXPECT_FALSE(Faded()) << "0.5 s of game time, then a 0.33 s fade";
    ASSERT_TRUE(RunFramesUntil([&] { return Faded(); }, 30));
}

TEST_F(GameLoaderTest, BarFollowsTheLoadWithoutGoingBackAndFillsBeforeTheFade)
{
    RecordConsent();
    Boot();
    // With consent on record 04_GDPR is not reported, so the fourth step is 05_Startup, which
    // comes before the game scene is built.
    ASSERT_TRUE(RunFramesUntil([&] { return analytics->Steps().size() == 4; }));
    float last = 0;
    bool monotonic = true;
    // -1 means not sampled yet; if the fade were never observed, the value would stay -1 and fail
    // the final check.
    float fillAtFadeStart = -1;
    ASSERT_TRUE(RunFramesUntil([&] {
        if (LoadingLogo* logo = Logo()) {
            monotonic = monotonic && logo->CurrentWidth() >= last;
            last = logo->CurrentWidth();
            // Keeps the bar's width from the first frame on which the logo is less than opaque.
            // The logo is already fully faded in here, so an alpha below 1 can only mean the
            // fade-out.
            if (fillAtFadeStart < 0 && logo->fadeGroup->alpha < 1) fillAtFadeStart = logo->CurrentWidth();
        }
        return Faded();
    }));
    EXPECT_TRUE(monotonic);
    EXPECT_FLOAT_EQ(fillAtFadeStart, 1) << "the bar is full before the logo fades";
}

TEST_F(GameLoaderTest, BlockingCountIsStillHeldAfterTheFade)
{
    Boot();
    ASSERT_TRUE(RunFramesUntil([&] { return analytics->Steps().size() == 3; }));
    // The count goes 1, 0, 1 through this test: raised with the interface, dropped for the dialog
    // so that it can be tapped, raised again on accept.
    EXPECT_EQ(Dialogs()->BlockingOperationsCount(), 1u) << "input is blocked once the interface exists";
    ASSERT_NE(WaitForPrivacyDialog(), nullptr);
    EXPECT_EQ(Dialogs()->BlockingOperationsCount(), 0u) << "released while the dialog is open";
    EXPECT_EQ(Dialogs()->Locker(), nullptr);

    TapAccept();
    EXPECT_EQ(Dialogs()->BlockingOperationsCount(), 1u) << "raised again on accept";
    ASSERT_TRUE(RunFramesUntil([&] { return Faded(); }));
    EXPECT_EQ(blockingAtFade, 1u);
    // The scene registered here has nothing that releases the count, so it must still be 1 a
    // second later. RealGameSceneTakesOverOnTheFade registers the real scene and sees it drop to
    // 0.
    RunFrames(30);
    EXPECT_EQ(Dialogs()->BlockingOperationsCount(), 1u) << "the game controller releases it on LoadingLogoFaded";
    EXPECT_NE(Dialogs()->Locker(), nullptr);
}

TEST_F(GameLoaderTest, InterfaceRootRisesAboveTheLogoOnlyWhileTheDialogIsOpen)
{
    Boot();
    ASSERT_NE(WaitForPrivacyDialog(), nullptr);
    Engine::GameObject* views = Engine::GameObject::Find("ViewsContainer");
    ASSERT_NE(views, nullptr);
    auto* canvas = views->GetComponent<Engine::Canvas>();
    auto* logoCanvas = Logo()->GetComponent<Engine::Canvas>();
    EXPECT_EQ(canvas->sortingOrder, GameLoader::VIEWS_CONTAINER_ORDER_ABOVE_LOGO);
    // Compared with the logo's actual canvas as well as with the constant, so a change to the
    // logo's own order is noticed too.
    EXPECT_GT(canvas->sortingOrder, logoCanvas->sortingOrder);
    EXPECT_FLOAT_EQ(views->GetComponent<Engine::CanvasGroup>()->alpha, 1);
    TapAccept();
    EXPECT_EQ(canvas->sortingOrder, GameLoader::VIEWS_CONTAINER_ORDER);
    EXPECT_LT(canvas->sortingOrder, logoCanvas->sortingOrder);
}

TEST_F(GameLoaderTest, ConsentIsRecordedOnlyByTheAcceptButton)
{
    Boot();
    UI::PrivacyDialog* dialog = WaitForPrivacyDialog();
    ASSERT_NE(dialog, nullptr);
    // Nothing proceeds without acceptance: there is no decline and no time-out.
    RunFrames(300);
    Tap(CentreOf(*dialog->termsButton.Get()));
    Tap(CentreOf(*dialog->privacyButton.Get()));
    Tap({20, 20});  // beside the panel
    EXPECT_FALSE(PlayerData()->IsGdprApplied());
    EXPECT_EQ(ads->runServiceManualCalls, 0);
    EXPECT_EQ(SharedTimeline().IndexOf("05_Startup"), -1);
    EXPECT_EQ(Privacy(), dialog) << "still open";
    EXPECT_EQ(Engine::UrlOpener::Opened(), (std::vector<std::string>{PRIVACY_URL, PRIVACY_URL}))
        << "both links open the policy";

    TapAccept();
    EXPECT_TRUE(PlayerData()->IsGdprApplied());
    // Reads the store directly, with 0 as the default, so consent held only in memory would fail.
    EXPECT_EQ(Engine::PreferenceStore::Shared().GetInt("is_gdpr_applied", 0), 1) << "persisted at once";
    EXPECT_TRUE(dialog->CloseStarted()) << "closed after the announcement";
    EXPECT_LT(SharedTimeline().IndexOf("pop_up"), SharedTimeline().IndexOf("RunServiceManual"));
}

TEST_F(GameLoaderTest, AcceptAnnouncesBeforeItClosesTheDialog)
{
    Boot();
    UI::PrivacyDialog* dialog = WaitForPrivacyDialog();
    ASSERT_NE(dialog, nullptr);
    // Both flags start at the opposite of what is expected, so the test also fails if the handler
    // never runs.
    bool closingWhenAnnounced = true;
    bool consentWhenAnnounced = false;
    Core::App::Instance->Subscribe(NotificationType::PrivacyDialogClosed,
        Core::Notifications::NotificationHandler::Function([&](auto, const auto&) {
            closingWhenAnnounced = dialog->CloseStarted();
            consentWhenAnnounced = PlayerData()->IsGdprApplied();
        }));
    // Called directly, with no frame run before the checks: recording, announcing and starting to
    // close must all happen inside this one call.
    dialog->OnAcceptClick();
    EXPECT_TRUE(consentWhenAnnounced);
    EXPECT_FALSE(closingWhenAnnounced);
    EXPECT_TRUE(dialog->CloseStarted());
}

TEST_F(GameLoaderTest, AdSdkStartsOncePerLaunchWhateverIsTappedOrAnnounced)
{
    Boot();
    UI::PrivacyDialog* dialog = WaitForPrivacyDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->OnAcceptClick();
    // A second click and then a stray announcement: two separate ways in which the start-up could
    // be run again.
    dialog->OnAcceptClick();
    Core::App::Instance->Dispatch(NotificationType::PrivacyDialogClosed);
    ASSERT_TRUE(RunFramesUntil([&] { return Faded(); }));
    EXPECT_EQ(ads->runServiceManualCalls, 1);
    EXPECT_EQ(analytics->custom.size(), 1u) << "one pop_up";
    EXPECT_EQ(SharedTimeline().Count("05_Startup"), 1u);
    EXPECT_EQ(SharedTimeline().Count("GameSceneBuilt"), 1u);
}

TEST_F(GameLoaderTest, DamagedConsentRecordReadsAsNotGiven)
{
    // The record is read as a number elsewhere, with 1 for consent. Text under the same key must
    // lead to the dialog, not to the ad SDK.
    Engine::PreferenceStore::Shared().SetString("is_gdpr_applied", "yes");
    Boot();
    ASSERT_NE(WaitForPrivacyDialog(), nullptr);
    EXPECT_EQ(ads->runServiceManualCalls, 0);
}

TEST_F(GameLoaderTest, AcceptButtonSitsWhereTheScenarioScriptTapsIt)
{
    Boot();
    ASSERT_NE(WaitForPrivacyDialog(), nullptr);
    // tests/scenario/startup_flow_test.cpp taps (270, 782) of the 540 × 960 reference, top-left
    // origin: (270, 178) in screen points.
    Engine::Rect accept = Privacy()->acceptButton->GetComponent<Engine::RectTransform>()->ScreenRect();
    // Screen points count y upwards, hence 960 - 782 = 178. If the dialog's layout moves the
    // button off this point, the scenario script's tap has to move with it.
    EXPECT_TRUE(accept.Contains({270, 178}))
        << accept.x << "," << accept.y << " " << accept.width << "x" << accept.height;
}

TEST_F(GameLoaderTest, APressOutsideThePrivacyPanelIsTheDialogs)
{
    Boot();
    ASSERT_NE(WaitForPrivacyDialog(), nullptr);
    // Shown without a shroud, the dialog still takes every press: it needs an answer.
    for (Engine::Vector2 p : {Engine::Vector2{10, 10}, Engine::Vector2{530, 950}}) {
        // The points lie near the bottom left and top right corners. The hit may be a graphic deep
        // inside the dialog, so the loop climbs the parents until it meets the dialog's own object
        // or runs out.
        Engine::Graphic* hit = Engine::UiHitTester::Raycast(p);
        ASSERT_NE(hit, nullptr);
        bool inDialog = false;
        for (Engine::GameObject* o = &hit->GetGameObject(); o && !inDialog; o = o->ParentObject())
            inDialog = o == &Privacy()->GetGameObject();
        EXPECT_TRUE(inDialog) << hit->GetGameObject().Name();
    }
}

TEST_F(GameLoaderTest, GameSceneThatFailsToBuildKeepsTheLogoUpWithTheReason)
{
    // Takes the place of the fixture's game scene, so it must come before the loader gets that
    // far. The builder builds nothing and only records a failure reason.
    Engine::SceneManager::Register(
        Core::Services::Scenes::GAME, "Game", [] { GameSceneStatus::Fail("no level controller"); });
    RecordConsent();
    Boot();
    ASSERT_TRUE(RunFramesUntil([&] { return log->Contains(Engine::LogLevel::Error, "The game cannot start"); }));
    // 120 frames are 4 s, far longer than the pause and the fade, so a fade that was merely late
    // would have been seen.
    RunFrames(120);
    EXPECT_FALSE(Faded());
    ASSERT_NE(Logo(), nullptr);
    EXPECT_FLOAT_EQ(Logo()->fadeGroup->alpha, 1);
    EXPECT_NE(Logo()->caption->Text().find("no level controller"), std::string::npos) << Logo()->caption->Text();
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Error, "The game scene failed to build: no level controller"));
}

TEST_F(GameLoaderTest, MissingGameSceneKeepsTheLogoUpWithTheReason)
{
    // Drops all registrations and puts back just the start-up scene: the boot still works, but the
    // game's index leads nowhere.
    Engine::SceneManager::Clear();
    Engine::SceneManager::Register(Core::Services::Scenes::PRELOADER, "Startup", BuildStartupScene);
    RecordConsent();
    Boot();
    ASSERT_TRUE(RunFramesUntil([&] { return log->Contains(Engine::LogLevel::Error, "The game cannot start"); }));
    RunFrames(60);
    EXPECT_FALSE(Faded());
    ASSERT_NE(Logo(), nullptr);
    EXPECT_NE(Logo()->caption->Text().find("not part of the build"), std::string::npos) << Logo()->caption->Text();
}

class GameLoaderWithoutSplash : public GameLoaderTest {
protected:
    bool WithSplash() const override { return false; }
};

TEST_F(GameLoaderWithoutSplash, LogoShowsAtOnceAndTheSplashWaitIsSkipped)
{
    RecordConsent();
    Boot();
    // The wait accepts three or more steps while the next check wants exactly three, so a fourth
    // step arriving in the same frame would fail.
    ASSERT_TRUE(RunFramesUntil([&] { return analytics->Steps().size() >= 3; }));
    EXPECT_EQ(analytics->Steps().size(), 3u) << "01 to 03 in one frame";
    EXPECT_EQ(Engine::GameObject::Find("SplashScreen"), nullptr);
    ASSERT_NE(Logo(), nullptr);
    EXPECT_FLOAT_EQ(Logo()->fadeGroup->alpha, 1) << "its authored transparency";
    ASSERT_TRUE(RunFramesUntil([&] { return Faded(); }));
}

}  // namespace

namespace {

TEST_F(GameLoaderTest, RealGameSceneTakesOverOnTheFade)
{
    // Registered over the fixture's scene before the boot, so the fade is answered by the real
    // game controller.
    Engine::SceneManager::Register(Core::Services::Scenes::GAME, "Game", BuildGameScene);
    RecordConsent();
    Boot();
    ASSERT_TRUE(RunFramesUntil([&] { return Faded(); }));
    EXPECT_FALSE(GameSceneStatus::Failure().has_value());
    RunFrames(2);
    EXPECT_EQ(Dialogs()->BlockingOperationsCount(), 0u) << "the game controller released the interface";
    EXPECT_EQ(Dialogs()->Locker(), nullptr);
}

}  // namespace
