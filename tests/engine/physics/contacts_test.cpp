// Contact callbacks: which pairs meet, in what order the callbacks come, and what they carry.
#include "physics_fixture.h"

#include "engine/log.h"

#include <algorithm>
#include <stdexcept>

using namespace Engine;

namespace {

// The mover must be built with a rigidbody, because the test takes its body by reference. The
// target may have one or not.
struct TriggerCase {
    // Becomes the last part of the test's name, so GoogleTest needs it unique and made of letters,
    // digits or underscores.
    const char* name;
    BodyPlan mover;
    Vector2 velocity;      // the mover's velocity (gravity off)
    bool moveByTransform;  // move by writing the transform each frame instead
    bool fullKinematicContacts;
    BodyPlan target;
    // The whole journal, in order. An empty list means the pair must not meet at all.
    std::vector<std::string> expected;
};

// Journals are compared exactly, so these lists fix the order too: the mover's side hears each
// event before the target's. A missing, doubled or swapped callback fails the test.
const std::vector<std::string> TRIGGER_IN_OUT
    = {"mover:TriggerEnter:target", "target:TriggerEnter:mover", "mover:TriggerExit:target", "target:TriggerExit:mover"};
const std::vector<std::string> COLLISION_IN_OUT = {"mover:CollisionEnter:target", "target:CollisionEnter:mover",
    "mover:CollisionExit:target", "target:CollisionExit:mover"};

class TriggerSequence : public PhysicsTest, public ::testing::WithParamInterface<TriggerCase> { };

TEST_P(TriggerSequence, EntersOnceAndExitsOnce)
{
    const TriggerCase& c = GetParam();
    GameObject* mover = Make("mover", c.mover);
    GameObject* target = Make("target", c.target);
    ContactJournal* moverJournal = Watch(mover);
    Watch(target);
    Rigidbody2D& body = Body(mover);
    body.SetGravityScale(0);
    body.SetUseFullKinematicContacts(c.fullKinematicContacts);
    if (!c.moveByTransform) body.SetVelocity(c.velocity);

    // From y = 3 to y = -3 through the target at the origin.
    for (int frame = 0; frame < 80; ++frame) {
        // Moves by velocity times one physics step, as far as a body with that velocity would go,
        // and before the frame so that the frame's step sees the new place.
        if (c.moveByTransform) {
            Vector2 p = mover->GetTransform().Position();
            mover->GetTransform().SetPosition(p + c.velocity * Physics2D::FIXED_STEP);
        }
        RunFrames(1);
    }
    // Shows that the mover got past the target. Without this, the case that expects an empty
    // journal would also pass if the mover had never arrived.
    EXPECT_LT(mover->GetTransform().Position().y, -2.5f);
    EXPECT_EQ(journal, c.expected);
    // Stays are counted, not journaled. With both shapes one unit high the overlap lasts from y =
    // 1 to y = -1, so the stay callback has to repeat over many steps.
    if (c.expected == TRIGGER_IN_OUT) {
        EXPECT_GT(moverJournal->stays, 5);
    }
}

// One trigger in the pair is enough for trigger callbacks, even between a kinematic body and a
// static shape. A kinematic solid and a static solid give no callbacks until full kinematic
// contacts are on, and then they give collision callbacks. The mover passes through even then, as
// the position check applies to every case.
INSTANTIATE_TEST_SUITE_P(Pairs, TriggerSequence,
    ::testing::Values(TriggerCase{"DynamicSolidThroughStaticTrigger", Moving(RigidbodyType2D::Dynamic, {0, 3}), {0, -5},
                          false, false, Fixed({0, 0}, {1, 1}, true), TRIGGER_IN_OUT},
        TriggerCase{"DynamicTriggerThroughStaticSolid", Moving(RigidbodyType2D::Dynamic, {0, 3}, {1, 1}, true), {0, -5},
            false, false, Fixed({0, 0}, {2, 0.5f}), TRIGGER_IN_OUT},
        TriggerCase{"KinematicTriggerThroughStaticTrigger", Moving(RigidbodyType2D::Kinematic, {0, 3}, {1, 1}, true),
            {0, -5}, false, false, Fixed({0, 0}, {1, 1}, true), TRIGGER_IN_OUT},
        TriggerCase{"KinematicTriggerThroughStaticSolid", Moving(RigidbodyType2D::Kinematic, {0, 3}, {1, 1}, true),
            {0, -5}, false, false, Fixed({0, 0}), TRIGGER_IN_OUT},
        TriggerCase{"KinematicSolidThroughStaticTriggerCircle", Round(Moving(RigidbodyType2D::Kinematic, {0, 3})),
            {0, -5}, false, false, Round(Fixed({0, 0}, {1, 1}, true)), TRIGGER_IN_OUT},
        TriggerCase{"KinematicTriggerThroughKinematicSolid", Moving(RigidbodyType2D::Kinematic, {0, 3}, {1, 1}, true),
            {0, -5}, false, false, Moving(RigidbodyType2D::Kinematic, {0, 0}), TRIGGER_IN_OUT},
        TriggerCase{"KinematicMovedByTransformThroughStaticSolid",
            Moving(RigidbodyType2D::Kinematic, {0, 3}, {0.5f, 0.5f}, true), {0, -5}, true, false, Fixed({0, 0}),
            TRIGGER_IN_OUT},
        TriggerCase{"KinematicSolidThroughStaticSolidMeetsNothing", Moving(RigidbodyType2D::Kinematic, {0, 3}), {0, -5},
            false, false, Fixed({0, 0}), {}},
        TriggerCase{"KinematicSolidWithFullContactsCollides", Moving(RigidbodyType2D::Kinematic, {0, 3}), {0, -5},
            false, true, Fixed({0, 0}), COLLISION_IN_OUT}),
    [](const auto& info) { return std::string(info.param.name); });

// The box's lower edge starts at 1.5 and the ground's top is at 0.5, so the box falls one unit and
// comes to rest with its centre near y = 1.
TEST_F(PhysicsTest, CollisionEnterCarriesTheContactAndExitFollowsTheSeparation)
{
    GameObject* box = Make("box", Moving(RigidbodyType2D::Dynamic, {0, 2}));
    GameObject* ground = Make("ground", Fixed({0, 0}, {4, 1}));
    ContactJournal* boxJournal = Watch(box);
    Watch(ground);
    RunFrames(60);

    // The frames cover the landing and the rest after it, so exactly two entries also mean that a
    // resting contact does not end and enter again.
    ASSERT_EQ(journal, (std::vector<std::string>{"box:CollisionEnter:ground", "ground:CollisionEnter:box"}));
    ASSERT_TRUE(boxJournal->lastEnter);
    const Collision2D& hit = *boxJournal->lastEnter;
    // Seen from the box, `collider` and `rigidbody` belong to the object it hit, and the `other`
    // pair to the box itself. The ground has no rigidbody, hence the null below.
    EXPECT_EQ(hit.collider, ground->GetComponent<Collider2D>());
    EXPECT_EQ(hit.otherCollider, box->GetComponent<Collider2D>());
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.otherRigidbody, &Body(box));
    EXPECT_EQ(&hit.GetGameObject(), ground);
    // Stops the test here on failure, because contacts[0] is read below.
    ASSERT_GE(hit.contactCount, 1u);
    // The normal points out of the ground towards the box, so it is (0, 1) for a box landing on
    // top.
    EXPECT_NEAR(hit.Normal().x, 0, 1e-4);
    EXPECT_NEAR(hit.Normal().y, 1, 1e-4);
    EXPECT_NEAR(hit.contacts[0].point.y, 0.5f, 0.05f);
    EXPECT_GT(hit.relativeVelocity.y, 1.0f);  // the ground came up at the falling box

    journal.clear();
    box->GetTransform().SetPosition({0, 6});  // a teleport away
    // One frame has to be enough: the exit is found by the first step after the jump, with no path
    // between the two places.
    RunFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"box:CollisionExit:ground", "ground:CollisionExit:box"}));
}

// The hero's body owns two shapes: the hero's own, and that of the child `feet`, which has no
// rigidbody. The contact of the feet is therefore heard by the journal on the hero.
TEST_F(PhysicsTest, ContactsGoToEveryComponentOfBothObjectsAndToTheBodysObject)
{
    GameObject* hero = Make("hero", Moving(RigidbodyType2D::Dynamic, {0, 3}, {1, 1}, true));
    GameObject* feet = GameObject::Create("feet", hero);
    feet->AddComponent<BoxCollider2D>()->SetIsTrigger(true);
    GameObject* star = Make("star", Fixed({0, 0}, {1, 1}, true));
    Watch(hero);
    Watch(star);
    // A second journal on the same object, so each event at the star is written twice.
    Watch(star);
    Body(hero).SetGravityScale(0);
    Body(hero).SetVelocity({0, -5});
    RunFrames(30);

    // Two shapes of the hero each meet the star; the star's two journals hear both.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "hero:TriggerEnter:star"), 2);
    // One shape times two journals. The other side is named after the shape's own object, so the
    // star tells hero and feet apart, while the hero's two lines above read the same.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "star:TriggerEnter:hero"), 2);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "star:TriggerEnter:feet"), 2);
}

// With the hero one unit high, the star (half height 0.25) is met from y = 2.25 to 3.75 and the
// enemy from y = 5 to 7. The final height above 8 leaves both behind.
TEST_F(PhysicsTest, KinematicSwitchDuringFlightMeetsStaticPickupsAndEnemies)
{
    GameObject* hero = Make("hero", Moving(RigidbodyType2D::Dynamic, {0, 0.5f}));
    Make("ground", Fixed({0, -0.5f}, {4, 1}));
    Make("star", Fixed({0, 3}, {0.5f, 0.5f}, true));
    Make("enemy", Fixed({0, 6}));
    Watch(hero);
    RunFrames(10);
    ASSERT_EQ(journal, (std::vector<std::string>{"hero:CollisionEnter:ground"}));
    journal.clear();

    // The jetpack: held, pass-through, rising at constant speed.
    Rigidbody2D& body = Body(hero);
    // Both switches happen between frames while the hero still stands on the ground, so the next
    // step must end the old collision before any trigger is entered.
    body.SetIsKinematic(true);
    hero->GetComponent<Collider2D>()->SetIsTrigger(true);
    body.SetVelocity({0, 10});
    RunFrames(60);
    EXPECT_GT(hero->GetTransform().Position().y, 8);
    // The enemy is solid and static, yet it gives trigger callbacks, because the hero's shape is
    // now the trigger. The ground gives only its exit, with no trigger enter, as the hero is
    // already rising.
    EXPECT_EQ(journal,
        (std::vector<std::string>{"hero:CollisionExit:ground", "hero:TriggerEnter:star", "hero:TriggerExit:star",
            "hero:TriggerEnter:enemy", "hero:TriggerExit:enemy"}));
}

TEST_F(PhysicsTest, SwitchingToTriggerWhileTouchingEndsTheCollisionAndStartsATrigger)
{
    GameObject* box = Make("box", Moving(RigidbodyType2D::Dynamic, {0, 1.5f}));
    Make("ground", Fixed({0, 0}, {4, 1}));
    Watch(box);
    RunFrames(30);
    journal.clear();
    // Without gravity and speed the box stays where it rests, so the pair still touches in the
    // next step and only the kind of contact changes.
    Body(box).SetGravityScale(0);
    Body(box).SetVelocity({});
    box->GetComponent<Collider2D>()->SetIsTrigger(true);
    RunFrames(1);
    // The exit of the old kind must come before the enter of the new one.
    EXPECT_EQ(journal, (std::vector<std::string>{"box:CollisionExit:ground", "box:TriggerEnter:ground"}));
}

// Spawns a trigger further down the mover's path and hides itself, all inside the callback.
class SpawnOnEnter : public Component {
public:
    void OnTriggerEnter2D(Collider2D&) override
    {
        // Keeps the spawn to a single one, however many shapes enter.
        if (spawned) return;
        spawned = true;
        GameObject* next = GameObject::Create("spawned");
        next->GetTransform().SetPosition({0, -3});
        next->AddComponent<BoxCollider2D>()->SetIsTrigger(true);
        // Switches off the object whose own callback is running, so the delivery in progress has
        // to survive it.
        GetGameObject().SetActive(false);
    }
    bool spawned = false;
};

class DestroyOtherOnEnter : public Component {
public:
    // Destroys the object on the other side of a contact that is still being delivered.
    void OnTriggerEnter2D(Collider2D& other) override { GameObject::Destroy(&other.GetGameObject()); }
};

// The mover goes down from y = 3 and meets the pickup at y = 1, the trigger that the pickup spawns
// at y = -3, and the mine at y = -6. The spawned trigger must be a full member of the world by the
// time the mover gets there.
TEST_F(PhysicsTest, BodiesCreatedHiddenAndDestroyedInsideCallbacksTakeEffectAfterDelivery)
{
    GameObject* mover = Make("mover", Moving(RigidbodyType2D::Kinematic, {0, 3}, {1, 1}, true));
    GameObject* pickup = Make("pickup", Fixed({0, 1}, {1, 1}, true));
    GameObject* mine = Make("mine", Fixed({0, -6}, {1, 1}, true));
    pickup->AddComponent<SpawnOnEnter>();
    mine->AddComponent<DestroyOtherOnEnter>();
    Watch(mover);
    Body(mover).SetVelocity({0, -5});
    // Brings the objects just made into the simulation, so that the count below has them in it
    // before a frame has run.
    Physics2D::SyncTransforms();
    int bodiesBefore = Physics2D::BodyCount();

    RunFrames(100);
    EXPECT_FALSE(pickup->ActiveSelf());
    // Hiding the pickup still gives the mover an exit. The mine gives none, because the mover
    // itself is destroyed on entering it.
    EXPECT_EQ(journal,
        (std::vector<std::string>{"mover:TriggerEnter:pickup", "mover:TriggerExit:pickup", "mover:TriggerEnter:spawned",
            "mover:TriggerExit:spawned", "mover:TriggerEnter:mine"}));
    // The mine destroyed the mover: its body went at the end of that frame. The pickup's body
    // went when it was hidden; the spawned trigger added one.
    EXPECT_EQ(world->Find("mover"), nullptr);
    EXPECT_EQ(Physics2D::BodyCount(), bodiesBefore - 2 + 1);
}

class ThrowingCallback : public Component {
public:
    void OnTriggerEnter2D(Collider2D&) override { throw std::runtime_error("boom"); }
};

// The shapes only just touch: the mover's lower edge and the target's top are both at y = 0.5.
// That counts as an enter, and the mover's throwing callback must not keep the target from hearing
// it.
TEST_F(PhysicsTest, AnExceptionInACallbackIsLoggedAndTheOtherSideStillHears)
{
    LogCapture log;
    GameObject* mover = Make("mover", Moving(RigidbodyType2D::Kinematic, {0, 1}, {1, 1}, true));
    GameObject* target = Make("target", Fixed({0, 0}, {1, 1}, true));
    mover->AddComponent<ThrowingCallback>();
    Watch(target);
    RunFrames(1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "OnTriggerEnter2D of a component on \"mover\" threw: boom"));
    EXPECT_EQ(journal, (std::vector<std::string>{"target:TriggerEnter:mover"}));
}

// The box drops 0.2 onto the ground and rests near y = 1, covering 0.5 to 1.5. The star covers
// 0.95 to 1.45, so the box overlaps it at the start and at rest.
TEST_F(PhysicsTest, GetContactsListsWhatTheBodyTouches)
{
    GameObject* box = Make("box", Moving(RigidbodyType2D::Dynamic, {0, 1.2f}));
    GameObject* ground = Make("ground", Fixed({0, 0}, {4, 1}));
    GameObject* star = Make("star", Fixed({0, 1.2f}, {0.5f, 0.5f}, true));
    RunFrames(20);
    std::vector<Collider2D*> all, solid;
    Body(box).GetContacts(all);
    // `false` leaves triggers out, which drops the star and keeps the ground.
    box->GetComponent<Collider2D>()->GetContacts(solid, false);
    EXPECT_EQ(all.size(), 2u);
    ASSERT_EQ(solid.size(), 1u);
    EXPECT_EQ(solid[0], ground->GetComponent<Collider2D>());
    EXPECT_TRUE(Body(box).IsTouching(*star->GetComponent<Collider2D>()));
}

}  // namespace

namespace {

// Neither object moves, so each enter and exit here comes from the switch alone.
TEST_F(PhysicsTest, SwitchingAShapeOffEndsItsContactsAndOnAgainRestartsThem)
{
    GameObject* hero = Make("hero", Moving(RigidbodyType2D::Dynamic, {0, 0}, {1, 1}, true));
    GameObject* enemy = Make("enemy", Fixed({0, 0}));
    Body(hero).SetGravityScale(0);
    Watch(hero);
    RunFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"hero:TriggerEnter:enemy"}));

    journal.clear();
    enemy->GetComponent<Collider2D>()->SetEnabled(false);  // a dead enemy
    // Three frames rather than one, to show that the exit is reported once and not again on later
    // steps.
    RunFrames(3);
    EXPECT_EQ(journal, (std::vector<std::string>{"hero:TriggerExit:enemy"}));
    std::vector<Collider2D*> contacts;
    // The contact must also be gone from the body's own list, not just announced as ended.
    EXPECT_EQ(Body(hero).GetContacts(contacts), 0);

    journal.clear();
    enemy->GetComponent<Collider2D>()->SetEnabled(true);
    RunFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"hero:TriggerEnter:enemy"}));
}

// Unlike a shape that is switched off or hidden, a destroyed object gives no exit: the journal
// keeps only the enter, and the body's list is empty.
TEST_F(PhysicsTest, AContactEndedByDestroyingAnObjectIsDroppedQuietly)
{
    GameObject* hero = Make("hero", Moving(RigidbodyType2D::Kinematic, {0, 0}, {1, 1}, true));
    GameObject* star = Make("star", Fixed({0, 0}, {1, 1}, true));
    Watch(hero);
    RunFrames(1);
    GameObject::Destroy(star);
    RunFrames(3);
    EXPECT_EQ(journal, (std::vector<std::string>{"hero:TriggerEnter:star"}));
    std::vector<Collider2D*> contacts;
    EXPECT_EQ(Body(hero).GetContacts(contacts), 0);
}

}  // namespace

namespace {

// The same level played twice gives the same path and the same callbacks.
TEST_F(PhysicsTest, RunsAreDeterministic)
{
    // Builds the level, plays it and returns copies of the path and the journal, so the second run
    // can clear the shared journal without touching the first result.
    auto play = [&] {
        journal.clear();
        GameObject* hero = Make("hero", Moving(RigidbodyType2D::Dynamic, {0, 4}));
        for (int i = 0; i < 6; ++i) Make("platform", Fixed({-2.0f + 0.8f * i, 1.1f * i}, {1.5f, 0.3f}));
        for (int i = 0; i < 4; ++i) Make("star", Fixed({1.0f - 0.5f * i, 0.9f * i + 0.5f}, {0.5f, 0.5f}, true));
        GameObject* thrown = Make("shuriken", Moving(RigidbodyType2D::Kinematic, {-3, 0}, {0.3f, 0.3f}, true));
        Body(thrown).SetVelocity({2, 1.5f});
        Watch(hero);
        Watch(thrown);
        std::vector<Vector2> path;
        for (int frame = 0; frame < 120; ++frame) {
            // An exact zero holds on the first frame, before the hero has moved, and later
            // whenever it has come to rest on something. Each time it is thrown up again, which
            // keeps new contacts coming.
            if (Body(hero).Velocity().y == 0) Body(hero).SetVelocity({0.7f, 6});
            // Frames of 1/30 second instead of one physics step, so the runs also cover how frame
            // time is shared out among steps.
            RunFrames(1, 1.0 / 30);
            path.push_back(hero->GetTransform().Position());
        }
        return std::make_pair(path, journal);
    };
    auto first = play();
    // The old world goes before the new one is made; assigning the new one directly would have
    // both alive for a moment. The clock is reset between them so that both runs start at the same
    // time.
    world.reset();
    Time::Reset();
    world = std::make_unique<World>();
    auto second = play();
    // Compared without a tolerance: one differing bit in the arithmetic that changes a position
    // fails the test.
    EXPECT_EQ(first.first, second.first);
    EXPECT_EQ(first.second, second.second);
    // Two empty journals would be equal as well, so this makes sure that callbacks really came.
    EXPECT_FALSE(first.second.empty());
}

}  // namespace
