/*
 * Plays game sessions through the game controller: start-up, interstitials between levels,
 * interface blocking during video ads, a win and a fall. The fixture first starts an ads service
 * on a fake mediation SDK, and each test then builds the scene around a controller that hands out
 * that service. Tests move the game on with notifications, touches and frames, and read the
 * outcome from the controller's state, the player data, the SDK's show counter and the recorded
 * notifications. Player data meant for start-up must be set before BuildScene, because the
 * controller sets itself up and loads the last level inside that call.
 */
#include "level_flow_world.h"

#include "integration/fake_mediation_sdk.h"

#include "game/camera_controller.h"
#include "game/game_controller.h"
#include "game/player_face_controller.h"

#include "integration/ads/ads_service.h"
#include "integration/settings/integration_settings.h"
#include "integration/utils/internet_status_service.h"

#include "engine/camera.h"
#include "engine/fake_network_provider.h"
#include "engine/finger.h"
#include "engine/network_status.h"

using Core::Notifications::NotificationParams;
using Core::Notifications::NotificationType;
namespace R = Orbel::Client::Integration::Runtime;

namespace {

// The game controller with the ads service of the test instead of the integration layer's.
class TestGameController final : public GameController {
public:
    // Set by BuildScene right after the component is added, before the controller starts. It is a
    // plain pointer to a component that belongs to the fixture's world.
    R::Ads::IAdsService* ads = nullptr;

protected:
    R::Analytics::IAnalyticsService* AnalyticsService() const override { return nullptr; }
    R::Ads::IAdsService* AdsService() const override { return ads; }
};

}  // namespace

class GameFlowTest : public LevelFlowWorld {
protected:
    void SetUp() override
    {
        LevelFlowWorld::SetUp();
        auto fake = std::make_unique<Engine::FakeNetworkProvider>();
        // The provider is shared by the whole process, so the earlier one is kept here and put
        // back in TearDown.
        previousNetwork = Engine::NetworkStatus::SetProvider(std::move(fake));
        Engine::GameObject* host = Engine::GameObject::Create("IntegrationSubsystem");
        monitor = host->AddComponent<R::Utils::InternetStatusService>();
        ads = host->AddComponent<R::Ads::AdsService>();
        ads->SetSdk(sdk);
        settings.InterstitialAdUnitId = "unit-interstitial";
        settings.RewardedAdUnitId = "unit-rewarded";
        settings.BannerAdUnitId = "unit-banner";
        settings.mediationSdkKey = "sdk-key-9999";
        ads->RunService(settings);
        // Both ad kinds count as ready before the service is started, so a missing show in a test
        // comes from the game's own rules and not from an unloaded ad.
        sdk.interstitialReady = sdk.rewardedReady = true;
        ads->RunServiceManual();
        RunFrames(33);
        // The test raises the SDK's initialised event itself, after 33 frames, or 1.1 s, of the
        // service running; the two frames after it let the service react.
        sdk.events.sdkInitialized.Invoke();
        RunFrames(2);

        // Four short layouts; level 4's finish is the highest.
        Settings()->Levels.clear();
        // Replaces the configured levels, so numbers 0 to 3 in the tests mean these layouts. Their
        // finishes stand at heights 8, 9, 10 and 11.
        for (int i = 0; i < 4; ++i)
            Settings()->Levels.push_back(Layout({{LevelObjectId::Platform, 0, 2}, {LevelObjectId::Finish, 0, 8.0f + i}}));
    }
    // The order matters: the recorders let go first, then the world goes with its ads service and
    // internet monitor while the fake provider is still installed, and only then does the earlier
    // provider return.
    void TearDown() override
    {
        subscriptions.clear();
        world.reset();
        Engine::NetworkStatus::SetProvider(std::move(previousNetwork));
        LevelFlowWorld::TearDown();
    }

    // The game scene's cast, set up in the scene's order, with the test's game controller.
    void BuildScene()
    {
        // Everything is created and linked inside one BuildTree call. The controller has started
        // by the time it returns, so a reference or the ads service set afterwards would come too
        // late for the start-up load.
        Engine::BuildTree([&] {
            Engine::GameObject* levelObject = Engine::Templates::Instantiate("LevelController");
            Engine::GameObject* cameraObject = Engine::Templates::Instantiate("GameCamera");
            rig.ground = Engine::Templates::Instantiate("Ground");
            Engine::GameObject* gameObject = Engine::GameObject::Create("GameController");
            game = gameObject->AddComponent<TestGameController>();
            game->ads = ads;
            Engine::GameObject* playerObject = Engine::Templates::Instantiate("Player");
            rig.camera = cameraObject->GetComponent<CameraController>();
            rig.player = playerObject->GetComponent<Player>();
            rig.level = levelObject->GetComponent<LevelController>();
            rig.game = game;
            rig.camera->SetReferences(rig.player, cameraObject->GetComponent<Engine::Camera>());
            rig.level->SetReferences(rig.player, rig.camera, rig.ground);
            rig.game->SetReferences(rig.player, rig.level, rig.camera);
            rig.player->SetCamera(rig.camera);
            // The face sits on a child of the hero and is optional here; a hero without one still
            // gives a working scene.
            if (auto* face = playerObject->GetComponentInChildren<PlayerFaceController>(true))
                face->SetLevelController(rig.level);
        });
    }
    // The first touch starts the hero's first jump.
    void Touch()
    {
        Engine::Finger finger;
        finger.held = true;
        rig.player->OnFingerDown(finger);
        rig.player->OnFingerHeld(finger);
    }
    void WinLevelFour()
    {
        // Level numbers count from 0, so the fourth level is 3. It has to be made the current
        // level first, since CompleteCurrentLevel takes no level number.
        playerData->SetLastLevel(3);
        playerData->CompleteCurrentLevel(2);
    }

    std::unique_ptr<Engine::INetworkProvider> previousNetwork;
    FakeMediationSdk sdk;
    R::Settings::IntegrationSettings settings;
    R::Utils::InternetStatusService* monitor = nullptr;
    R::Ads::AdsService* ads = nullptr;
    TestGameController* game = nullptr;
};

TEST_F(GameFlowTest, SetUpFitsTheViewLoadsTheLastLevelAndWaitsForTheLogo)
{
    // Has to come before BuildScene, which reads it to choose the level loaded at start-up.
    playerData->SetLastLevel(2);
    const int sessions = playerData->SessionCount();
    BuildScene();
    ASSERT_TRUE(game->HasStarted()) << "the controller set itself up";
    ASSERT_TRUE(rig.level->HasStarted());
    // The bottom line is a fixed share of the camera's height: a view 16 units high would put it
    // at 13.75.
    EXPECT_FLOAT_EQ(Settings()->BottomLine, 0.859375f * rig.camera->CameraHeight());
    EXPECT_EQ(rig.level->CurrentLevel(), 2);
    EXPECT_FALSE(playerData->IsFirstLaunch());
    EXPECT_EQ(playerData->SessionCount(), sessions + 1);
    EXPECT_EQ(GameController::CurrentGameState, GameState::InMenu);
    EXPECT_EQ(sdk.interstitialShows, 0) << "the load at start-up never asks for an interstitial";

    // Recording begins after the scene is built, so the list holds what the fading logo causes and
    // nothing from start-up.
    Record({NotificationType::UiBlockingOperationEnd});
    Core::App::Instance->Dispatch(NotificationType::LoadingLogoFaded, nullptr);
    EXPECT_EQ(GameController::CurrentGameState, GameState::Playing);
    EXPECT_EQ(sent, (std::vector<Sent>{{NotificationType::UiBlockingOperationEnd, ""}}));
}

TEST_F(GameFlowTest, ASessionCounterAtItsLimitStaysThere)
{
    // This is the largest signed 32-bit number. Start-up normally adds one, as the test above
    // shows, and here that would overflow, so the count has to stay put.
    playerData->SetSessionCount(2147483647);
    BuildScene();
    EXPECT_EQ(playerData->SessionCount(), 2147483647);
}

TEST_F(GameFlowTest, InterstitialsBetweenLevelsOnceTheFourthIsWonWithinThePacing)
{
    BuildScene();
    Core::App::Instance->Dispatch(NotificationType::LoadingLogoFaded, nullptr);
    // Long after the first-interstitial delay, but level 4 has never been won.
    for (int i = 0; i < 70; ++i) RunFrames(30);
    // LoadLevel without parameters reloads the current level, while a number chooses another. Both
    // this and LoadNextLevel are tried, since each is a moment at which an interstitial could
    // appear.
    Core::App::Instance->Dispatch(NotificationType::LoadLevel, nullptr);
    Core::App::Instance->Dispatch(NotificationType::LoadNextLevel, nullptr);
    EXPECT_EQ(sdk.interstitialShows, 0);

    WinLevelFour();
    Core::App::Instance->Dispatch(NotificationType::LoadLevel, NotificationParams::Get(std::int32_t{1}));
    EXPECT_EQ(sdk.interstitialShows, 1) << "a level chosen from the menu";
    EXPECT_EQ(rig.level->CurrentLevel(), 1) << "the load went on without waiting for the ad";
    // The fake does not close its ad by itself, so the test reports it hidden. The next load
    // follows at once, which leaves the gap between ads as the reason for showing none.
    sdk.events.interstitialHidden.Invoke("unit-interstitial");
    Core::App::Instance->Dispatch(NotificationType::LoadNextLevel, nullptr);
    EXPECT_EQ(sdk.interstitialShows, 1) << "the gap after the last interstitial holds the next one back";
    EXPECT_EQ(rig.level->CurrentLevel(), 2);

    // 61 rounds of 30 frames are 61 s of game time, enough to outlast the gap.
    for (int i = 0; i < 61; ++i) RunFrames(30);
    Core::App::Instance->Dispatch(NotificationType::LoadLevel, nullptr);
    EXPECT_EQ(sdk.interstitialShows, 2) << "a restart once the gap has passed";
    EXPECT_EQ(rig.level->CurrentLevel(), 2);
}

TEST_F(GameFlowTest, VideoAdsBlockTheInterfaceUntilWatchedOrFailed)
{
    BuildScene();
    Record({NotificationType::UiBlockingOperationStart, NotificationType::UiBlockingOperationEnd});
    // No ad has started, so there is no block to lift and no end notification may go out.
    ads->OnVideoAdsWatch()("interstitial", "level_end", "watched", 1);
    EXPECT_TRUE(sent.empty()) << "a watch report without a start sends nothing";

    ads->OnVideoAdsStarted()("interstitial", "level_end", "start");
    EXPECT_TRUE(game->UiBlockedByAd());
    ads->OnVideoAdsWatch()("interstitial", "level_end", "watched", 1);
    ads->OnVideoAdsStarted()("rewarded", "revive", "start");
    ads->OnVideoAdsDisplayFailed()("rewarded", "revive", -23);
    // The same failure is reported twice, but the first report has already lifted the block. The
    // list below therefore holds two start and end pairs and no third end.
    ads->OnVideoAdsDisplayFailed()("rewarded", "revive", -23);
    EXPECT_FALSE(game->UiBlockedByAd());
    EXPECT_EQ(sent,
        (std::vector<Sent>{{NotificationType::UiBlockingOperationStart, ""},
            {NotificationType::UiBlockingOperationEnd, ""}, {NotificationType::UiBlockingOperationStart, ""},
            {NotificationType::UiBlockingOperationEnd, ""}}));
}

TEST_F(GameFlowTest, AWinRecordsTheStarsThenTheNextLevelLoads)
{
    // Level 1 has its finish at height 9, which is where the hero is put further down.
    playerData->SetLastLevel(1);
    BuildScene();
    Core::App::Instance->Dispatch(NotificationType::LoadingLogoFaded, nullptr);
    Record({NotificationType::UiBlockingOperationStart, NotificationType::UiBlockingOperationEnd,
        NotificationType::PlayerFinished, NotificationType::OnLevelEnd, NotificationType::UpdateRiceStarCounter,
        NotificationType::LevelLoaded});
    Touch();
    // The pickup is announced by hand, as the layout has no star. It raises the counter to 1, and
    // that number is what the win stores as the level's stars.
    Core::App::Instance->Dispatch(NotificationType::PickupRiceStar, nullptr);
    // Waits for the jump to be under way before moving the hero, so that he meets the finish in
    // flight.
    ASSERT_TRUE(RunFramesUntil([&] { return rig.player->State() == PlayerState::Rise; }, 30));
    rig.player->GetTransform().SetPosition({0, 9});
    ASSERT_TRUE(
        RunFramesUntil([&] { return !sent.empty() && sent.back().type == NotificationType::PlayerFinished; }, 150));
    // The victory dialog is asked for; until its template exists the request fails and is logged.
    EXPECT_TRUE(log->Contains("VictoryDialog"));
    EXPECT_EQ(GameController::CurrentGameState, GameState::InMenu);
    EXPECT_TRUE(playerData->LevelStatusList()[1].Complete);
    EXPECT_EQ(playerData->LevelStatusList()[1].Stars, 1);
    EXPECT_TRUE(playerData->LevelStatusList()[2].Unlocked);

    Core::App::Instance->Dispatch(NotificationType::LoadNextLevel, nullptr);
    EXPECT_EQ(rig.level->CurrentLevel(), 2);
    // The counter goes back to 0 before LevelLoaded is sent, so a listener to that notification
    // finds the new level's count already in place.
    EXPECT_EQ(sent,
        (std::vector<Sent>{{NotificationType::UpdateRiceStarCounter, "1"},
            {NotificationType::UiBlockingOperationStart, ""}, {NotificationType::UiBlockingOperationEnd, ""},
            {NotificationType::PlayerFinished, ""}, {NotificationType::OnLevelEnd, ""},
            {NotificationType::UpdateRiceStarCounter, "0"}, {NotificationType::LevelLoaded, "2"}}));
}

TEST_F(GameFlowTest, AFallBlocksTheInterfaceUntilTheHeroHasDiedThenTheLoseDialogIsAsked)
{
    BuildScene();
    Core::App::Instance->Dispatch(NotificationType::LoadingLogoFaded, nullptr);
    Record({NotificationType::FallAnimation, NotificationType::UiBlockingOperationStart,
        NotificationType::UiBlockingOperationEnd, NotificationType::PlayerDied, NotificationType::OnLevelEnd,
        NotificationType::LevelLoaded});
    Touch();
    // The floor is taken away only once the hero is rising, so the jump itself still starts
    // normally and the fall follows from it.
    ASSERT_TRUE(RunFramesUntil([&] { return rig.player->State() == PlayerState::Rise; }, 30));
    // Nothing to land on: the ground and the level's platforms go.
    rig.ground->SetActive(false);
    for (LevelObject* o : rig.level->LevelObjects()) o->GetGameObject().SetActive(false);
    // Allows ten seconds for the rest of the jump, the fall and the death.
    ASSERT_TRUE(RunFramesUntil([&] { return !sent.empty() && sent.back().type == NotificationType::PlayerDied; }, 300));
    EXPECT_TRUE(log->Contains("LoseDialog"));
    EXPECT_EQ(GameController::CurrentGameState, GameState::InMenu);

    // Without parameters this restarts level 0. The load alone takes the game from InMenu back to
    // Playing, with no logo notification this time.
    Core::App::Instance->Dispatch(NotificationType::LoadLevel, nullptr);
    EXPECT_EQ(GameController::CurrentGameState, GameState::Playing);
    EXPECT_TRUE(rig.ground->ActiveSelf()) << "the ground comes back with the load";
    // Dispatch is synchronous: what a handler sends reaches a later listener before the
    // notification that caused it.
    EXPECT_EQ(sent,
        (std::vector<Sent>{{NotificationType::UiBlockingOperationStart, ""}, {NotificationType::FallAnimation, ""},
            {NotificationType::UiBlockingOperationEnd, ""}, {NotificationType::PlayerDied, ""},
            {NotificationType::OnLevelEnd, ""}, {NotificationType::LevelLoaded, "0"}}));
}
