// Moving enemies: hopping with one, two and many jump points, walking wall to wall, their custom
// data, and death.

#include "gameplay_test_world.h"

#include "game/level_object.h"
#include "game/moving_enemy.h"

#include "core/notifications/notification_params.h"

#include "engine/game_object.h"
#include "engine/sprite_renderer.h"

namespace {

using Engine::Vector2;

// hops begins with start itself, so a case with five entries makes four calls to NextHop.
struct HopCase {
    const char* name;
    int points;
    int start;
    std::vector<int> hops;
};

class HopOrder : public ::testing::TestWithParam<HopCase> { };

TEST_P(HopOrder, PointsAreVisitedBackAndForth)
{
    const HopCase& c = GetParam();
    // The counter and the index both begin at the start point, and NextHop moves index in place,
    // so each round goes on from the one before.
    int counter = c.start;
    int index = c.start;
    std::vector<int> visited{index};
    while (visited.size() < c.hops.size()) {
        MovingEnemy::NextHop(counter, index, c.points);
        visited.push_back(index);
    }
    EXPECT_EQ(visited, c.hops);
}

// An end point is visited once per turn, not twice: from 3 of four points the order is 3, 2, 1, 0,
// 1, 2, 3, 2. SixPoints begins in the middle and goes to the higher numbers first.
INSTANTIATE_TEST_SUITE_P(Hops, HopOrder,
    ::testing::Values(HopCase{"TwoPoints", 2, 1, {1, 0, 1, 0, 1}}, HopCase{"ThreePoints", 3, 0, {0, 1, 2, 1, 0, 1, 2}},
        HopCase{"FourFromTheLast", 4, 3, {3, 2, 1, 0, 1, 2, 3, 2}},
        HopCase{"SixPoints", 6, 2, {2, 3, 4, 5, 4, 3, 2, 1, 0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

class EnemyTest : public GameplayWorld {
protected:
    // Replaces the template's jump points right after placing the enemy. Call it before LoadLevel,
    // because hopping begins with that notification. Fewer than two points, or none given, makes a
    // walker.
    MovingEnemy* Make(const std::optional<std::vector<Vector2>>& points, Vector2 at = {0, 5})
    {
        Engine::GameObject* object = rig.Place("EnemyNinja2", at);
        auto* enemy = object->GetComponent<MovingEnemy>();
        enemy->SetJumpPoints(points);
        return enemy;
    }
    void LoadLevel()
    {
        Core::App::Instance->Dispatch(
            Core::Notifications::NotificationType::LevelLoaded, Core::Notifications::NotificationParams::Get(0));
    }
    void SetUp() override
    {
        GameplayWorld::SetUp();
        // The base set-up runs the framework's start-up and registers the templates, so it has to
        // come before the rig is built.
        rig = GameplayRig::Build();
    }
    GameplayRig rig;
};

TEST_F(EnemyTest, OnePointOrNoneWalksInstead)
{
    using Points = std::optional<std::vector<Vector2>>;
    // Three ways of having too few points: no list at all, an empty list and a single point.
    for (const Points& points : {Points{}, Points{std::vector<Vector2>{}}, Points{std::vector<Vector2>{{2, 5}}}}) {
        MovingEnemy* enemy = Make(points);
        float x = enemy->GetTransform().Position().x;
        LoadLevel();
        RunFrames(10);
        EXPECT_NE(enemy->GetTransform().Position().x, x) << "walking";
        EXPECT_TRUE(enemy->HopHistory().empty());
        // Removes this round's enemy, so the next round's LoadLevel is meant for the new one
        // alone.
        Engine::GameObject::Destroy(&enemy->GetGameObject());
        RunFrames(1);
    }
}

TEST_F(EnemyTest, HopsOnlyAfterTheLevelLoads)
{
    std::vector<Vector2> points{{-2, 5}, {0, 6}, {2, 7}};
    MovingEnemy* enemy = Make(points, {0, 5});
    // 60 frames are two seconds, in which a hopper that did not wait for the level would have
    // begun.
    RunFrames(60);
    EXPECT_TRUE(enemy->HopHistory().empty());
    LoadLevel();
    ASSERT_TRUE(RunFramesUntil([&] { return enemy->HopHistory().size() >= 5; }, 30 * 20));
    const auto& h = enemy->HopHistory();
    // With three points, a jump from 0 straight to 2 would give a difference of 2, and a repeated
    // point 0.
    for (std::size_t i = 1; i < h.size(); ++i) EXPECT_EQ(std::abs(h[i] - h[i - 1]), 1) << "neighbours in turn";
    int last = h.back();
    // The history can name a point the enemy is still on its way to, so it gets up to 30 frames to
    // land.
    RunFramesUntil([&] { return enemy->GetTransform().Position() == points[static_cast<std::size_t>(last)]; }, 30);
    EXPECT_EQ(enemy->GetTransform().Position(), points[static_cast<std::size_t>(last)]) << "lands on the point";
    enemy->Die();
    const int hops = enemy->HopCount();
    RunFrames(90);
    // One more hop is tolerated after the count was taken; a routine still running would go beyond
    // that in these three seconds.
    EXPECT_LE(enemy->HopCount(), hops + 1) << "stops once dead";
}

// A hopper that hops all level long keeps only its recent hops, not one entry per hop.
TEST_F(EnemyTest, TheHopHistoryStaysSmallOverALongLevel)
{
    MovingEnemy* enemy = Make(std::vector<Vector2>{{-2, 5}, {2, 5}});
    LoadLevel();
    ASSERT_TRUE(RunFramesUntil([&] { return enemy->HopCount() >= 60; }, 30 * 200));
    EXPECT_LE(enemy->HopHistory().size(), MovingEnemy::HOP_HISTORY);
    // The two points have the indices 0 and 1, so the last two entries add up to 1 when they
    // alternate; a repeated point would give 0 or 2.
    EXPECT_EQ(enemy->HopHistory().back() + enemy->HopHistory()[enemy->HopHistory().size() - 2], 1) << "still in turn";
}

// Enemies of the level being cleared, dead or hidden, do not answer the next level's load
// (each used to try to start its routine and log that it could not).
TEST_F(EnemyTest, HiddenAndClearedEnemiesIgnoreTheNextLevelLoad)
{
    MovingEnemy* hidden = Make(std::vector<Vector2>{{-2, 5}, {2, 5}});
    MovingEnemy* cleared = Make(std::nullopt, {1, 5});
    LoadLevel();
    RunFrames(10);
    hidden->Hide();
    Engine::GameObject::Destroy(&cleared->GetGameObject());
    // Drops the messages of the first load, so the check below sees what the second load logs.
    log->Clear();
    LoadLevel();
    RunFrames(3);
    EXPECT_FALSE(log->Contains("Routine not started")) << "no routine for an enemy that is gone";
}

TEST_F(EnemyTest, WalkerTurnsAtTheWalls)
{
    // A playfield 8 wide has its walls at -4 and 4. The picture is made 1 wide below, so its half
    // width of 0.5 stops the enemy's centre at 4 - 0.5 = 3.5.
    Settings()->levelWidth = 8;
    MovingEnemy* enemy = Make(std::nullopt, {3.4f, 5});
    auto* picture
        = enemy->GetGameObject().GetTransform().Find("Picture")->GetGameObject().GetComponent<Engine::SpriteRenderer>();
    picture->size = {1, 1};
    picture->sprite.size = {1, 1};
    enemy->SetDirection(1);
    // Walk is called directly and no frames run, so these two steps are all the movement. The
    // first would pass 3.5 from 3.4 and is cut back to the limit, which also turns the enemy.
    enemy->Walk(0.05f);
    EXPECT_FLOAT_EQ(enemy->GetTransform().Position().x, 3.5f) << "placed back at exactly 3.5";
    EXPECT_EQ(enemy->Direction(), -1);
    EXPECT_TRUE(picture->flipX);
    enemy->Walk(0.1f);
    EXPECT_LT(enemy->GetTransform().Position().x, 3.5f);
}

TEST_F(EnemyTest, CustomDataCarriesTheJumpPoints)
{
    MovingEnemy* a = Make(std::vector<Vector2>{{0, 5}, {2, 7}});
    MovingEnemy* b = Make(std::nullopt);
    // The data goes in through the LevelObject component, not the enemy, so this also covers the
    // hand-over between the two components.
    b->GetGameObject().GetComponent<LevelObject>()->SetData(a->CustomData());
    ASSERT_TRUE(b->JumpPoints());
    EXPECT_EQ(*b->JumpPoints(), (std::vector<Vector2>{{0, 5}, {2, 7}}));
    b->GetGameObject().GetComponent<LevelObject>()->SetData(std::nullopt);
    EXPECT_TRUE(b->JumpPoints()) << "an absent value keeps the points";
}

TEST_F(EnemyTest, DyingTwiceCountsOnce)
{
    MovingEnemy* enemy = Make(std::nullopt);
    enemy->Die();
    enemy->Die();
    EXPECT_EQ(FeedbackCount("vibrate Medium"), 1u);
    EXPECT_EQ(FeedbackCount("sound EnemyDeath 1"), 0u) << "only a stomp plays the sound";
    // 31 frames are just over one second, by which time the dead enemy has switched its object
    // off.
    RunFrames(31);
    EXPECT_FALSE(enemy->GetGameObject().ActiveSelf());
}

}  // namespace
