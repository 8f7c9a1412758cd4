// Queries and the layer matrix.
#include "physics_fixture.h"

#include <algorithm>

using namespace Engine;

namespace {

// Sorted, so tests do not depend on the order in which a query finds shapes; expected lists must
// be alphabetical. Duplicates are kept, one name per shape found.
std::vector<std::string> Names(std::vector<Collider2D*> found)
{
    std::vector<std::string> names;
    for (Collider2D* c : found) names.push_back(c->GetGameObject().Name());
    std::sort(names.begin(), names.end());
    return names;
}

class Queries : public PhysicsTest {
protected:
    // The platform covers y -0.15 to 0.15, the enemy 0.25 to 1.05, and the star, the only trigger,
    // 0.75 to 1.05. The far shape covers x 9.5 to 10.5. No frame is run, so queries have to find
    // shapes before any step.
    void SetUp() override
    {
        PhysicsTest::SetUp();
        Make("platform", OnLayer(Fixed({0, 0}, {2, 0.3f}), 0));
        Make("enemy", OnLayer(Fixed({0, 0.65f}, {0.8f, 0.8f}), 3));
        Make("star", OnLayer(Fixed({0.3f, 0.9f}, {0.3f, 0.3f}, true), 5));
        Make("far", OnLayer(Fixed({10, 0.5f}), 3));
    }
};

struct MaskCase {
    const char* name;
    // Bit n stands for layer n, so layers 3 and 5 together are 8 | 32 = 40.
    int mask;
    std::vector<std::string> expected;
};

class OverlapBoxMask : public Queries, public ::testing::WithParamInterface<MaskCase> { };

// The box covers y 0 to 1 and so overlaps platform, enemy and star. The far shape shares layer 3
// with the enemy but lies outside, so a matching layer alone is not enough.
TEST_P(OverlapBoxMask, FindsTheShapesOnTheMaskedLayers)
{
    // The box a revive clears: 1 x 1, centred 0.5 above the platform.
    EXPECT_EQ(Names(Physics2D::OverlapBoxAll({0, 0.5f}, {1, 1}, 0, GetParam().mask)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Layers, OverlapBoxMask,
    ::testing::Values(MaskCase{"All", Physics2D::ALL_LAYERS, {"enemy", "platform", "star"}},
        MaskCase{"Enemies", 1 << 3, {"enemy"}}, MaskCase{"EnemiesAndStars", (1 << 3) | (1 << 5), {"enemy", "star"}},
        MaskCase{"Nothing", 1 << 7, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Queries, SingleOverlapsPointsAndRays)
{
    EXPECT_EQ(Physics2D::OverlapBox({0, 0.5f}, {1, 1}, 0, 1 << 3)->GetGameObject().Name(), "enemy");
    EXPECT_EQ(Physics2D::OverlapBox({5, 5}, {1, 1}, 0), nullptr);
    // Turned by 45 degrees the thin box reaches the far shape's corner region.
    EXPECT_EQ(Physics2D::OverlapBox({8.5f, 0.5f}, {0.2f, 1.9f}, 0), nullptr);
    // At 90 the long side lies along x and covers 6.5 to 10.5, past the far shape's edge at 9.5.
    // Unturned, the box ends at x = 8.6.
    EXPECT_EQ(Physics2D::OverlapBox({8.5f, 0.5f}, {0.2f, 4.0f}, 90)->GetGameObject().Name(), "far");
    // The circle reaches down to y = 0.9, just below the far shape's top at 1.
    EXPECT_EQ(Physics2D::OverlapCircle({10, 1.5f}, 0.6f)->GetGameObject().Name(), "far");
    // This point lies inside the enemy as well, so the mask decides the answer. With layer 0 alone
    // it finds none, as the platform is further down.
    EXPECT_EQ(Physics2D::OverlapPoint({0.3f, 0.9f}, 1 << 5)->GetGameObject().Name(), "star");
    EXPECT_EQ(Physics2D::OverlapPoint({0.3f, 0.9f}, 1 << 0), nullptr);

    // Straight down at x = 0 the ray misses the star, which starts at x = 0.15, and stops at the
    // enemy's top: 0.65 + 0.4 = 1.05.
    RaycastHit2D hit = Physics2D::Raycast({0, 5}, {0, -1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->GetGameObject().Name(), "enemy");
    EXPECT_NEAR(hit.point.y, 1.05f, 0.02f);
    EXPECT_NEAR(hit.distance, 5 - 1.05f, 0.02f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-4);
    // The mask lets the ray pass through the enemy to the platform below.
    EXPECT_EQ(Physics2D::Raycast({0, 5}, {0, -1}, 10, 1 << 0).collider->GetGameObject().Name(), "platform");
    // A length of 2 ends at y = 3, above every shape.
    EXPECT_FALSE(Physics2D::Raycast({0, 5}, {0, -1}, 2));
}

TEST_F(Queries, TriggersCanBeLeftOutOfQueries)
{
    Physics2D::SetQueriesHitTriggers(false);
    EXPECT_EQ(Names(Physics2D::OverlapBoxAll({0, 0.5f}, {1, 1}, 0)), (std::vector<std::string>{"enemy", "platform"}));
    EXPECT_EQ(Physics2D::OverlapPoint({0.3f, 0.9f}, 1 << 5), nullptr);
}

// The query must see the move and the new shape with no frame in between. The newcomer is on layer
// 0, the plan's default, so it shares the mask with the platform.
TEST_F(Queries, SeeShapesMovedAndMadeThisFrame)
{
    GameObject* enemy = world->Find("enemy");
    enemy->GetTransform().SetPosition({20, 0});
    Make("newcomer", Fixed({0, 0.6f}, {0.5f, 0.5f}));
    EXPECT_EQ(Names(Physics2D::OverlapBoxAll({0, 0.5f}, {1, 1}, 0, 1 << 0)),
        (std::vector<std::string>{"newcomer", "platform"}));
    EXPECT_EQ(Physics2D::OverlapPoint({20, 0})->GetGameObject().Name(), "enemy");
}

// The centre lies inside the enemy, so only the zero or negative width can make the result empty.
TEST_F(Queries, ADegenerateQueryBoxFindsNothing)
{
    EXPECT_EQ(Physics2D::OverlapBox({0, 0.5f}, {0, 1}, 0), nullptr);
    EXPECT_TRUE(Physics2D::OverlapBoxAll({0, 0.5f}, {-1, 1}, 0).empty());
}

struct LayerCase {
    const char* name;
    int bodyLayer, groundLayer;
    // Applies to the pair 8 and 9 whatever layers the case uses, so with 8 and 10, or 8 and 8, the
    // box must still land.
    bool ignore;
    bool lands;
};

class LayerMatrix : public PhysicsTest, public ::testing::WithParamInterface<LayerCase> { };

TEST_P(LayerMatrix, IgnoredLayersNeitherCollideNorTrigger)
{
    const LayerCase& c = GetParam();
    Physics2D::IgnoreLayerCollision(8, 9, c.ignore);
    // Asked in the opposite order, because the setting belongs to the pair, not to a direction.
    EXPECT_EQ(Physics2D::GetIgnoreLayerCollision(9, 8), c.ignore);
    GameObject* box = Make("box", OnLayer(Moving(RigidbodyType2D::Dynamic, {0, 2}), c.bodyLayer));
    Make("ground", OnLayer(Fixed({0, 0}, {4, 1}), c.groundLayer));
    // A box that lands stays near y = 1 and never gets down here. One that falls through must
    // cross this trigger too, and below y = -4 it has left it behind, so an empty journal rules
    // out trigger callbacks as well.
    Make("trigger", OnLayer(Fixed({0, -3}, {4, 1}, true), c.groundLayer));
    Watch(box);
    RunFrames(60);
    if (c.lands) {
        EXPECT_NEAR(box->GetTransform().Position().y, 1, 0.03f);
        EXPECT_EQ(journal, (std::vector<std::string>{"box:CollisionEnter:ground"}));
    } else {
        EXPECT_LT(box->GetTransform().Position().y, -4);
        EXPECT_TRUE(journal.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Pairs, LayerMatrix,
    ::testing::Values(LayerCase{"Ignored", 8, 9, true, false}, LayerCase{"IgnoredEitherWay", 9, 8, true, false},
        LayerCase{"NotIgnored", 8, 9, false, true}, LayerCase{"OtherLayers", 8, 10, true, true},
        LayerCase{"SameLayer", 8, 8, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ALayerChangeAtRunTimeIsHonoured)
{
    Physics2D::IgnoreLayerCollision(8, 9);
    GameObject* box = Make("box", OnLayer(Moving(RigidbodyType2D::Dynamic, {0, 1.5f}), 8));
    Make("ground", OnLayer(Fixed({0, 0}, {4, 1}), 0));
    RunFrames(30);
    EXPECT_NEAR(box->GetTransform().Position().y, 1, 0.03f);
    // The box is already resting when the two layers become the ignored pair, so a contact that
    // exists has to be let go, not just new ones refused.
    box->SetLayer(9);
    world->Find("ground")->SetLayer(8);
    RunFrames(30);
    EXPECT_LT(box->GetTransform().Position().y, 0);
}

}  // namespace
