/*
 * Checks how levels are laid out, loaded, scrolled, won and revived, by driving a level controller
 * inside the gameplay world. The fixture tests put small layouts into Settings()->Levels, load one
 * through rig.level, then move the hero or the camera or dispatch a notification, and read the
 * outcome from the controller, playerData or the recorded sent list. Layouts have to be in place
 * before LoadLevel, and Record has to come before the action whose notifications are wanted.
 */
#include "level_flow_world.h"

#include "game/broken_platform.h"
#include "game/camera_controller.h"
#include "game/enemy.h"
#include "game/game_controller.h"

#include "engine/game_object.h"

using Core::Notifications::NotificationParams;
using Core::Notifications::NotificationType;

TEST(LevelLayout, IndicesPastTheEndCycleThroughLayoutsFourToN)
{
    struct Case {
        int level, count, layout;
    };
    // Past the end the expected values fit 3 + (level - count) % (count - 3): level 56 of 30 gives
    // 3 + 26 % 27 = 29, and 57 gives 3 + 27 % 27 = 3. With four layouts the cycle has one entry,
    // so 4 and 5 both give 3. With three there is no fourth layout to repeat and the answer is -1,
    // as it is for a negative level.
    const std::vector<Case> cases = {
        {0, 30, 0},
        {29, 30, 29},
        {30, 30, 3},
        {31, 30, 4},
        {56, 30, 29},
        {57, 30, 3},
        {58, 30, 4},
        {4, 4, 3},
        {5, 4, 3},
        {3, 3, -1},
        {-1, 30, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LevelController::LayoutIndex(c.level, c.count), c.layout) << c.level << " of " << c.count;
}

class LevelControllerTest : public LevelFlowWorld {
protected:
    void SetUp() override
    {
        // The base set-up comes first so that playerData and the objects database exist before the
        // rig is built. A fatal failure here makes gtest skip the test body, which is why the
        // tests use rig.level unchecked.
        LevelFlowWorld::SetUp();
        rig = GameplayRig::Build();
        ASSERT_NE(rig.level, nullptr);
    }
};

TEST_F(LevelControllerTest, ALoadCounterAtItsLimitStaysThere)
{
    Settings()->Levels = {Layout({{LevelObjectId::Platform, 0, 4}, {LevelObjectId::Finish, 0, 30}})};
    // This is the largest 32-bit signed integer, so the one that a load normally adds would
    // overflow it.
    playerData->SetLevelsCount(2147483647);
    rig.level->LoadLevel(0);
    EXPECT_EQ(playerData->LevelsCount(), 2147483647);
}

TEST_F(LevelControllerTest, ALoadSortsByHeightCentresTheFinishAndRecordsTheLevel)
{
    // Heights are given as 6, 30, 2, 6, 4, so the order checked below can come only from sorting.
    // The finish is placed at x 2.5 to show that loading moves it to 0.
    Settings()->Levels = {Layout({
        {LevelObjectId::Platform, 1, 6},
        {LevelObjectId::Finish, 2.5f, 30},
        {LevelObjectId::PlatformBroken, -1, 2},
        {LevelObjectId::RiceStar, 0, 6},
        {LevelObjectId::Platform, 0, 4},
    })};
    const int loads = playerData->LevelsCount();
    Record({NotificationType::LevelLoaded});
    rig.level->LoadLevel(0);

    EXPECT_EQ(Kinds(),
        (std::vector<LevelObjectId>{LevelObjectId::PlatformBroken, LevelObjectId::Platform, LevelObjectId::Platform,
            LevelObjectId::RiceStar, LevelObjectId::Finish}));
    // Equal heights keep the order they were placed in.
    EXPECT_FLOAT_EQ(rig.level->LevelObjects()[2]->GetTransform().Position().x, 1);
    ASSERT_NE(rig.level->FinishObject(), nullptr);
    EXPECT_EQ(rig.level->FinishObject()->GetTransform().Position(), (Engine::Vector2{0, 30}));
    // 28 is the finish height of 30 less the 2 of the lowest object.
    EXPECT_FLOAT_EQ(rig.level->LevelHeight(), 28);
    EXPECT_EQ(playerData->LastLevel(), 0);
    EXPECT_EQ(playerData->LevelsCount(), loads + 1);
    EXPECT_EQ(sent, (std::vector<Sent>{{NotificationType::LevelLoaded, "0"}}));
}

TEST_F(LevelControllerTest, AnIndexPastTheEndBuildsTheWrappedLayoutAndKeepsTheIndex)
{
    UseNumberedLayouts(30);
    struct Case {
        int level;
        float finish;
    };
    // Layout i has its finish at 10 * (i + 1). Level 56 wraps to layout 29 and so ends at 300,
    // while level 57 starts the cycle again at layout 3, which ends at 40.
    for (const Case& c : std::vector<Case>{{30, 40}, {31, 50}, {56, 300}, {57, 40}, {58, 50}}) {
        rig.level->LoadLevel(c.level);
        ASSERT_NE(rig.level->FinishObject(), nullptr);
        EXPECT_FLOAT_EQ(rig.level->FinishObject()->GetTransform().Position().y, c.finish) << c.level;
        EXPECT_EQ(rig.level->CurrentLevel(), c.level);
        EXPECT_EQ(playerData->LastLevel(), c.level);
    }
}

TEST_F(LevelControllerTest, ObjectsScrollOutBelowTheBottomLineOnlyWhenTheHeroRises)
{
    Settings()->Levels = {Layout({
        {LevelObjectId::Platform, 1, 2},
        {LevelObjectId::Platform, -1, 2},
        {LevelObjectId::Platform, 0, 1},
        {LevelObjectId::Platform, 0, 5},
        {LevelObjectId::Finish, 0, 40},
    })};
    rig.level->LoadLevel(0);
    std::vector<LevelObject*> before = rig.level->LevelObjects();
    ASSERT_EQ(before.size(), 5u);
    Settings()->BottomLine = 8;
    // Disappear points lie 0.4 above the platforms: with the camera at 11.5 the line is at 3.5.
    rig.camera->GetTransform().SetPosition({0, 11.5f});
    EXPECT_EQ(rig.level->LevelObjects().size(), 5u) << "nothing goes before the hero rises";

    // The disappear points are at 1.4, 2.4, 2.4 and 5.4, so the first three lie under the line at
    // 3.5. The list is sorted by height, which makes before[3] the platform at 5 and leaves it
    // first.
    Core::App::Instance->Dispatch(NotificationType::OnPlayerRose, nullptr);
    std::vector<LevelObject*> after = rig.level->LevelObjects();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0], before[3]);
    // The old pointers are read before the next frame runs, because a removed object may be gone
    // after it.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(before[static_cast<std::size_t>(i)]->GetGameObject().IsDestroyed()) << i;
    RunFrames(1);
    EXPECT_EQ(rig.level->LevelObjects().size(), 2u);
}

TEST_F(LevelControllerTest, StarsAreCountedOneByOneAndTheNextLoadStartsAtZero)
{
    Settings()->Levels = {Layout({{LevelObjectId::Finish, 0, 20}})};
    rig.level->LoadLevel(0);
    // Recording starts after the first load, so the closing "0" in the list belongs to the second
    // one.
    Record({NotificationType::UpdateRiceStarCounter});
    for (int i = 0; i < 3; ++i) Core::App::Instance->Dispatch(NotificationType::PickupRiceStar, nullptr);
    EXPECT_EQ(rig.level->RiceStars(), 3);
    rig.level->LoadLevel(0);
    EXPECT_EQ(rig.level->RiceStars(), 0);
    EXPECT_EQ(sent,
        (std::vector<Sent>{{NotificationType::UpdateRiceStarCounter, "1"}, {NotificationType::UpdateRiceStarCounter, "2"},
            {NotificationType::UpdateRiceStarCounter, "3"}, {NotificationType::UpdateRiceStarCounter, "0"}}));
}

TEST_F(LevelControllerTest, TheLevelIsWonWhenTheHeroReachesTheFinishHeight)
{
    Settings()->Levels = {Layout({{LevelObjectId::Finish, 0, 20}})};
    rig.level->LoadLevel(0);
    rig.player->StartPlayer();
    // The state is set by hand, so that staying in Playing at 19.9 and leaving it at 20 both show
    // what the finish check did.
    GameController::CurrentGameState = GameState::Playing;
    rig.player->GetTransform().SetPosition({0, 19.9f});
    rig.level->CheckPlayerFinished();
    EXPECT_EQ(GameController::CurrentGameState, GameState::Playing);
    rig.level->UpdateLevelProgress();
    EXPECT_NEAR(rig.level->LevelProgress(), 0, 1e-6) << "progress follows the best height, set only by the hero's frames";

    rig.player->GetTransform().SetPosition({0, 20});
    RunFrames(1);
    EXPECT_EQ(GameController::CurrentGameState, GameState::InMenu);
    EXPECT_EQ(rig.player->State(), PlayerState::Dead);
    EXPECT_NEAR(rig.level->LevelProgress(), 1, 1e-6);
}

// Adds the steps of a revive to the level fixture. Tests that must act between the load and the
// revive, to keep a reference or break a platform, spell the steps out instead of calling Revive.
class ReviveTest : public LevelControllerTest {
protected:
    // The hero's best height is 0: the window runs from just above one bottom line below it to
    // a little under half a bottom line above it.
    void Revive(const std::vector<Placed>& placements)
    {
        std::vector<Placed> all = placements;
        // A finish at 60 gives every layout an end far above the window, so it plays no part in
        // the choice of platform.
        all.push_back({LevelObjectId::Finish, 0, 60});
        Settings()->Levels = {Layout(all)};
        rig.level->LoadLevel(0);
        rig.player->StartPlayer();
        Core::App::Instance->Dispatch(NotificationType::OnRevive, nullptr);
    }
    // Returns the first object of that kind within 0.0001 of the height, or null when there is
    // none. Empty entries in the list are skipped.
    LevelObject* Find(LevelObjectId id, float y) const
    {
        for (LevelObject* o : rig.level->LevelObjects())
            if (o && o->Id() == id && std::fabs(o->GetTransform().Position().y - y) < 1e-4f) return o;
        return nullptr;
    }
};

TEST_F(ReviveTest, APlainPlatformInTheWindowIsUsedAndClearedOfEnemies)
{
    Revive({{LevelObjectId::Platform, 1, 2}, {LevelObjectId::EnemyNinja1, 1, 2.3f},
        {LevelObjectId::EnemyNinja2, -3, 2.3f}, {LevelObjectId::Platform, 2, 3}});
    ASSERT_EQ(rig.level->Enemies().size(), 2u);
    // Both enemies share height 2.3 and equal heights keep their placement order, so the first is
    // the one at x 1, on the platform, and the second is the one at x -3.
    Enemy* standing = rig.level->Enemies()[0].Get();
    Enemy* away = rig.level->Enemies()[1].Get();
    EXPECT_FALSE(standing->GetGameObject().ActiveSelf()) << "the enemy on the platform is hidden";
    EXPECT_FALSE(standing->IsDead()) << "hidden, not killed";
    EXPECT_TRUE(away->GetGameObject().ActiveSelf());
    EXPECT_EQ(rig.player->GetTransform().Position(), (Engine::Vector2{1, 2 + rig.player->GetTuning().reviveHeight}));
    EXPECT_TRUE(rig.level->Revived());
    EXPECT_EQ(GameController::CurrentGameState, GameState::Playing);
    EXPECT_TRUE(rig.camera->IsFollowing());
}

TEST_F(ReviveTest, ABrokenPlatformAloneMakesWayForAPlainOne)
{
    Settings()->Levels = {Layout({{LevelObjectId::PlatformBroken, -2, 1}, {LevelObjectId::Finish, 0, 60}})};
    rig.level->LoadLevel(0);
    // A weak reference can be asked after the object is destroyed, where a plain pointer would
    // dangle.
    Engine::WeakRef<LevelObject> broken(Find(LevelObjectId::PlatformBroken, 1));
    ASSERT_TRUE(broken.Get());
    rig.player->StartPlayer();
    Core::App::Instance->Dispatch(NotificationType::OnRevive, nullptr);
    EXPECT_EQ(Find(LevelObjectId::PlatformBroken, 1), nullptr) << "the broken one leaves the list";
    RunFrames(1);
    EXPECT_EQ(broken.Get(), nullptr) << "and is destroyed, not kept hidden for the session";
    LevelObject* plain = Find(LevelObjectId::Platform, 1);
    ASSERT_NE(plain, nullptr);
    EXPECT_FLOAT_EQ(plain->GetTransform().Position().x, -2);
}

TEST_F(ReviveTest, WithNothingInTheWindowAPlatformIsMadeAtTheBestHeight)
{
    // The platforms at -9 and 6 lie on either side of the window, so neither can be used.
    Revive({{LevelObjectId::Platform, 1, -9}, {LevelObjectId::Platform, 2, 6}});
    LevelObject* made = Find(LevelObjectId::Platform, 0);
    ASSERT_NE(made, nullptr);
    EXPECT_FLOAT_EQ(made->GetTransform().Position().x, 0);
}

TEST_F(ReviveTest, BrokenPlatformsAreRestoredFromOneBottomLineBelowTheBestHeight)
{
    // The plain platform at 2 gives the hero somewhere to land, so the broken one at 1 is not
    // replaced as in the test with a broken platform alone. The one at -20 is below the limit and
    // has to stay broken.
    Settings()->Levels = {Layout({{LevelObjectId::PlatformBroken, 0, -20}, {LevelObjectId::PlatformBroken, 2, 1},
        {LevelObjectId::Platform, -2, 2}, {LevelObjectId::Finish, 0, 60}})};
    rig.level->LoadLevel(0);
    rig.player->StartPlayer();
    for (LevelObject* o : rig.level->LevelObjects())
        if (o->Id() == LevelObjectId::PlatformBroken) o->GetComponent<BrokenPlatform>()->Destroy();
    Core::App::Instance->Dispatch(NotificationType::OnRevive, nullptr);
    EXPECT_FALSE(Find(LevelObjectId::PlatformBroken, -20)->GetGameObject().ActiveSelf());
    EXPECT_TRUE(Find(LevelObjectId::PlatformBroken, 1)->GetGameObject().ActiveSelf());
}
