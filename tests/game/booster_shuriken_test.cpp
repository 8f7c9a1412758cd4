// Throwing stars seek the nearest living enemy in reach, one star every 0.7 s.

#include "gameplay_test_world.h"

#include "game/enemy.h"
#include "game/item_shuriken.h"
#include "game/player.h"
#include "game/shuriken.h"

#include "engine/game_object.h"
#include "engine/rigidbody2d.h"

namespace {

// Plays the throwing-star item in a small level: the fixture starts the hero and places the item
// just above the origin, then each test calls Use, steps frames and reads the stars' state or the
// sounds logged. Enemies have to stand in the level before Use, since the first star takes its
// target at once.
class ShurikenTest : public GameplayWorld {
protected:
    void SetUp() override
    {
        GameplayWorld::SetUp();
        rig = GameplayRig::Build();
        rig.player->StartPlayer();
        item = rig.Place("BoosterShuriken", {0, 1})->GetComponent<ItemShuriken>();
    }
    // Looks the stars up afresh, inactive ones included; a destroyed star drops out and the later
    // indexes shift.
    std::vector<Shuriken*> Stars() const { return item->GetGameObject().GetComponentsInChildren<Shuriken>(true); }
    GameplayRig rig;
    ItemShuriken* item = nullptr;
};

TEST_F(ShurikenTest, StarsHuntTheNearestEnemiesInTurn)
{
    // From the item at (0, 1) this enemy is about 6.4 units away and the next about 3.6; placing
    // the farther one first shows that distance decides, not order.
    Enemy* far = rig.Place("EnemyNinja2", {-4, 6})->GetComponent<Enemy>();
    Enemy* near = rig.Place("EnemyNinja2", {3, 3})->GetComponent<Enemy>();
    ASSERT_EQ(item->StarCount(), 3u);
    item->Use(rig.player);
    EXPECT_TRUE(item->Used());
    // Kept from before the first hit, so indexes 1 and 2 still name the later stars; stars[0]
    // dangles once its star is destroyed.
    auto stars = Stars();
    EXPECT_EQ(stars[0]->Target(), near);
    EXPECT_EQ(FeedbackCount("sound Shuriken 1"), 1u);
    ASSERT_TRUE(RunFramesUntil([&] { return near->IsDead(); }, 20));
    RunFrames(21);  // 0.7 s later the second star goes for the nearest one still alive
    EXPECT_EQ(Stars().size(), 2u) << "the first star was destroyed by its hit";
    EXPECT_EQ(stars[1]->Target(), far);
    ASSERT_TRUE(RunFramesUntil([&] { return far->IsDead(); }, 20));
    RunFrames(21);
    EXPECT_EQ(FeedbackCount("sound Shuriken 1"), 3u);
    EXPECT_EQ(stars[2]->Target(), nullptr) << "nobody left: it flies up";
    EXPECT_FLOAT_EQ(stars[2]->GetGameObject().GetComponent<Engine::Rigidbody2D>()->Velocity().y, 20);
    item->Use(rig.player);
    EXPECT_EQ(FeedbackCount("sound Shuriken 1"), 3u) << "used once only";
}

TEST_F(ShurikenTest, OutOfReachStarsFlyUp)
{
    rig.Place("EnemyNinja2", {0, 40});
    item->Use(rig.player);
    // 1.5 s at 30 frames a second, enough for throws at 0, 0.7 and 1.4 s.
    RunFrames(45);
    for (Shuriken* star : Stars()) {
        if (!star->GetGameObject().ActiveSelf()) continue;
        EXPECT_EQ(star->Target(), nullptr);
        EXPECT_FLOAT_EQ(star->GetGameObject().GetComponent<Engine::Rigidbody2D>()->Velocity().y, 20);
    }
    EXPECT_EQ(FeedbackCount("sound Shuriken 1"), 3u);
}

TEST_F(ShurikenTest, LevelEndClearsFlyingStars)
{
    item->Use(rig.player);
    RunFrames(1);
    Core::App::Instance->Dispatch(Core::Notifications::NotificationType::OnLevelEnd);
    RunFrames(1);
    std::size_t active = 0;
    for (Shuriken* star : Stars())
        if (star->GetGameObject().ActiveSelf()) ++active;
    EXPECT_EQ(active, 0u);
}

}  // namespace
