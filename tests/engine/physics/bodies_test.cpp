// Bodies: stepping on game time, transform sync, resting, lifecycle and degenerate shapes.
#include "physics_fixture.h"

#include "engine/log.h"

#include <cmath>
#include <limits>

using namespace Engine;

namespace {

// One way of landing: the shape, and whether the transform is written while the body falls and
// rests.
struct RestCase {
    const char* name;
    bool circle;
    bool steered;  // game code writes the x every frame, as the hero's steering does
};

class RestingBody : public PhysicsTest, public ::testing::WithParamInterface<RestCase> { };

// Takes the first frame with a vertical velocity of exactly 0 as the landing and demands exactly 0
// in each frame after it. A tiny leftover speed would not do, because landing is recognised by
// comparing with 0, as the platform test below does.
TEST_P(RestingBody, ReportsExactlyZeroVerticalVelocityOnceLanded)
{
    BodyPlan plan = Moving(RigidbodyType2D::Dynamic, {0, 3});
    if (GetParam().circle) plan = Round(plan);
    GameObject* hero = Make("hero", plan);
    Make("ground", Fixed({0, 0}, {20, 1}));
    Rigidbody2D& body = Body(hero);

    int landedFrame = -1;
    for (int frame = 0; frame < 150; ++frame) {
        // Only x changes, while y is written back as it was read. Such a write must neither
        // disturb the fall nor stir a resting body.
        if (GetParam().steered) {
            Vector2 p = hero->GetTransform().Position();
            hero->GetTransform().SetPosition({p.x + 0.01f, p.y});
        }
        // A frame of 1/30 s is longer than a physics step of 1/50 s, so even the first frame holds
        // a step and the body is already falling when its speed is read.
        RunFrames(1, 1.0 / 30);
        float vy = body.Velocity().y;
        if (landedFrame < 0) {
            if (vy == 0.0f) {
                landedFrame = frame;
            } else {
                EXPECT_LT(vy, 0.0f) << "frame " << frame;  // in the air it is never 0
            }
        } else {
            EXPECT_EQ(vy, 0.0f) << "frame " << frame;
        }
    }
    ASSERT_GE(landedFrame, 0);
    // The ground is 1 high and centred on 0, so its top is at 0.5; half the hero's height on top
    // of that gives 1.
    EXPECT_NEAR(hero->GetTransform().Position().y, 1.0f, 0.03f);
    if (GetParam().steered) {
        // 150 frames of 0.01 each, so no steering write was lost.
        EXPECT_NEAR(hero->GetTransform().Position().x, 1.5f, 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, RestingBody,
    ::testing::Values(RestCase{"Box", false, false}, RestCase{"BoxSteered", false, true},
        RestCase{"Circle", true, false}, RestCase{"CircleSteered", true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The hero's cycle: rise through a platform as a trigger, turn solid at the top, land on it.
TEST_F(PhysicsTest, ARisingTriggerPassesAPlatformAndLandsOnItOnceSolid)
{
    GameObject* hero = Make("hero", Moving(RigidbodyType2D::Dynamic, {0, 1}));
    Make("ground", Fixed({0, 0}, {20, 1}));
    Make("platform", Fixed({0, 2}, {4, 0.3f}));
    Rigidbody2D& body = Body(hero);
    Collider2D& shape = *hero->GetComponent<Collider2D>();
    body.SetFreezeRotation(true);
    // Lets the hero settle on the ground before the jump.
    RunFrames(10, 1.0 / 30);

    float g = -Physics2D::Gravity().y;
    shape.SetIsTrigger(true);
    // The launch speed for a height h is the square root of 2gh, here with h = 3. The hero's
    // centre rises from 1 to about 4 and its lower edge to about 3.5, well clear of the platform's
    // top at 2.15.
    body.SetVelocity({0, std::sqrt(3.0f * 2.0f * g)});  // 3 units high
    bool rising = true;
    bool landed = false;
    for (int frame = 0; frame < 120 && !landed; ++frame) {
        RunFrames(1, 1.0 / 30);
        // The shape turns solid in the first frame without upward speed. Landing is looked for
        // only from the next frame on, since the speed at the top of the jump may itself be 0 and
        // would pass for a landing.
        if (rising && body.Velocity().y <= 0) {
            rising = false;
            shape.SetIsTrigger(false);
        } else if (!rising && body.Velocity().y == 0.0f) {
            landed = true;
        }
    }
    ASSERT_TRUE(landed);
    // The platform's centre at 2 plus half its 0.3 thickness gives 2.15, and half the hero's
    // height is added to that.
    EXPECT_NEAR(hero->GetTransform().Position().y, 2.15f + 0.5f, 0.03f);  // on the platform's top
}

TEST_F(PhysicsTest, StepsAreFixedAndFollowGameTime)
{
    GameObject* box = Make("box", Moving(RigidbodyType2D::Dynamic, {0, 10}));
    long long start = Physics2D::StepCount();
    RunFrames(30, 1.0 / 30);  // one second
    // One second holds 50 steps of 1/50 s. Frames and steps do not line up, so a remainder may be
    // carried over and the count may be off by one.
    EXPECT_NEAR(static_cast<double>(Physics2D::StepCount() - start), 50.0, 1.0);

    start = Physics2D::StepCount();
    // One second would need 50 steps; the cap keeps one slow frame from causing ever more work in
    // the next.
    RunFrames(1, 1.0);  // a long hitch: a few steps, the rest dropped
    EXPECT_EQ(Physics2D::StepCount() - start, Physics2D::MAX_STEPS_PER_FRAME);

    // With game time stopped no step may run at all, so the position is compared exactly.
    Time::SetTimeScale(0);
    Vector2 before = box->GetTransform().Position();
    start = Physics2D::StepCount();
    RunFrames(20, 1.0 / 30);
    EXPECT_EQ(Physics2D::StepCount(), start);
    EXPECT_EQ(box->GetTransform().Position(), before);

    Time::SetTimeScale(1);
    RunFrames(3, 1.0 / 30);
    EXPECT_LT(box->GetTransform().Position().y, before.y);
}

TEST_F(PhysicsTest, HalfTimeScaleHalvesTheSteps)
{
    Make("box", Moving(RigidbodyType2D::Dynamic, {0, 10}));
    Time::SetTimeScale(0.5f);
    long long start = Physics2D::StepCount();
    RunFrames(40, 0.02);
    // 40 frames of 0.02 s at half speed are 0.4 s of game time, which is 20 steps.
    EXPECT_EQ(Physics2D::StepCount() - start, 20);
}

TEST_F(PhysicsTest, TransformWritesMoveTheBodyAndTheBodyMovesTheTransform)
{
    GameObject* box = Make("box", Moving(RigidbodyType2D::Kinematic, {0, 0}));
    Rigidbody2D& body = Body(box);
    // Written to the transform alone. After one frame the body and its shape in the queries must
    // both have followed, and the old place must be empty.
    box->GetTransform().SetPosition({5, 5});  // a teleport
    RunFrames(1);
    EXPECT_EQ(body.Position(), (Vector2{5, 5}));
    EXPECT_EQ(Physics2D::OverlapPoint({5, 5}), box->GetComponent<Collider2D>());
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);

    body.SetVelocity({1, 0});
    body.SetAngularVelocity(90);
    // From x = 5 at 1 unit per second to 6, and 90 degrees at 90 degrees per second: now the body
    // writes the transform.
    RunFrames(50);  // one second
    EXPECT_NEAR(box->GetTransform().Position().x, 6, 1e-3);
    EXPECT_NEAR(box->GetTransform().Rotation(), 90, 1e-2);
    EXPECT_EQ(body.Velocity(), (Vector2{1, 0}));  // the teleport kept the velocity
}

TEST_F(PhysicsTest, MovePositionGetsThereInOneStepAndKeepsTheVelocity)
{
    GameObject* box = Make("box", Moving(RigidbodyType2D::Kinematic, {0, 0}));
    Rigidbody2D& body = Body(box);
    // The move must not leave a speed behind, or the kinematic body would drift on after reaching
    // its target.
    body.MovePosition({1, 0.5f});
    RunFrames(1);
    EXPECT_NEAR(box->GetTransform().Position().x, 1, 1e-4);
    EXPECT_NEAR(box->GetTransform().Position().y, 0.5f, 1e-4);
    EXPECT_EQ(body.Velocity(), (Vector2{0, 0}));
    // The way from (1, 0.5) is about 49 units long. The target is compared exactly this time,
    // while the short move is allowed a small error.
    body.MovePosition({30, 40});  // farther than one step may travel
    RunFrames(1);
    EXPECT_EQ(box->GetTransform().Position(), (Vector2{30, 40}));
}

TEST_F(PhysicsTest, ForcesGravityScaleAndMassAct)
{
    GameObject* floating = Make("floating", Moving(RigidbodyType2D::Dynamic, {0, 0}));
    GameObject* pushed = Make("pushed", Moving(RigidbodyType2D::Dynamic, {10, 0}));
    // Without gravity the impulse is the only thing that acts, so the floating body has to stay at
    // exactly zero speed.
    Body(floating).SetGravityScale(0);
    Body(pushed).SetGravityScale(0);
    Body(pushed).SetMass(2);
    Body(pushed).AddForce({4, 0}, ForceMode2D::Impulse);  // 4 / 2 = 2 units per second
    RunFrames(1);
    EXPECT_EQ(Body(floating).Velocity(), (Vector2{0, 0}));
    EXPECT_NEAR(Body(pushed).Velocity().x, 2, 1e-4);
    EXPECT_FLOAT_EQ(Body(pushed).Mass(), 2);

    Physics2D::SetGravity({0, -20});
    Body(floating).SetGravityScale(0.5f);
    RunFrames(1);
    // Half of a gravity of 20 is 10, applied for one step to a body that was at rest.
    EXPECT_NEAR(Body(floating).Velocity().y, -10 * Physics2D::FIXED_STEP, 1e-4);
    EXPECT_EQ(Physics2D::Gravity(), (Vector2{0, -20}));
}

TEST_F(PhysicsTest, AShapeAddedBeforeItsBodyMovesWithTheBody)
{
    GameObject* box = GameObject::Create("box");
    box->GetTransform().SetPosition({0, 5});
    box->AddComponent<BoxCollider2D>();
    GameObject* child = GameObject::Create("child", box);
    child->GetTransform().SetLocalPosition({2, 0});
    child->AddComponent<CircleCollider2D>()->SetRadius(0.25f);
    // This frame lets both shapes exist without a body, so the one added next has to take over
    // shapes that are already there.
    RunFrames(1);
    auto* rb = box->AddComponent<Rigidbody2D>();
    RunFrames(10);
    EXPECT_LT(box->GetTransform().Position().y, 5);
    EXPECT_EQ(box->GetComponent<Collider2D>()->AttachedRigidbody(), rb);
    // The child has no body of its own, so its shape belongs to the parent's.
    EXPECT_EQ(child->GetComponent<Collider2D>()->AttachedRigidbody(), rb);
    Rect childBounds = child->GetComponent<Collider2D>()->Bounds();
    // The child keeps its offset of 2 to the side and falls along with the box, so its shape
    // follows the parent's height.
    EXPECT_NEAR(childBounds.Center().x, 2, 1e-3);
    EXPECT_NEAR(childBounds.Center().y, box->GetTransform().Position().y, 1e-3);
}

TEST_F(PhysicsTest, ScaleAppliesToShapes)
{
    GameObject* box = Make("box", Fixed({0, 0}, {1, 2}));
    GameObject* ball = Make("ball", Round(Fixed({5, 0}, {1, 1})));
    // The box becomes 1 * 2 = 2 wide and 2 * 3 = 6 high; the minus sign mirrors it without making
    // the size negative. The offset is scaled as well, so 0.5 puts the centre at 1. A circle stays
    // round and takes the larger factor: a diameter of 1 becomes 4. No frame runs before the
    // bounds are read, so they must reflect the writes at once.
    box->GetTransform().SetLocalScale({2, -3});
    ball->GetTransform().SetLocalScale({1, 4});
    box->GetComponent<Collider2D>()->SetOffset({0.5f, 0});
    Rect b = box->GetComponent<Collider2D>()->Bounds();
    EXPECT_NEAR(b.width, 2, 0.05);
    EXPECT_NEAR(b.height, 6, 0.05);
    EXPECT_NEAR(b.Center().x, 1, 1e-3);
    EXPECT_NEAR(ball->GetComponent<Collider2D>()->Bounds().width, 4, 1e-3);
}

TEST_F(PhysicsTest, DeactivatedObjectsLeaveTheWorldAndDestroyedOnesFreeTheirBodies)
{
    GameObject* box = Make("box", Fixed({0, 0}));
    GameObject* mover = Make("mover", Moving(RigidbodyType2D::Dynamic, {3, 0}));
    RunFrames(1);
    int bodies = Physics2D::BodyCount();
    EXPECT_EQ(bodies, 2);

    // Deactivating takes the shapes out of the queries and stops the fall; activating again has to
    // undo both, which the second half checks.
    box->SetActive(false);
    mover->SetActive(false);
    Vector2 moverAt = mover->GetTransform().Position();
    RunFrames(5);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    EXPECT_FALSE(box->GetComponent<Collider2D>()->IsInWorld());
    EXPECT_EQ(mover->GetTransform().Position(), moverAt);  // a disabled body does not fall

    box->SetActive(true);
    mover->SetActive(true);
    RunFrames(1);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), box->GetComponent<Collider2D>());
    EXPECT_LT(mover->GetTransform().Position().y, moverAt.y);

    GameObject::Destroy(mover);
    // For the box only the collider is destroyed and its object stays, yet its body must be freed
    // as well.
    GameObject::Destroy(box->GetComponent<Collider2D>());
    RunFrames(1);
    EXPECT_EQ(Physics2D::BodyCount(), 0);
}

// One shape that cannot be built, with the piece of the warning that has to name the reason.
struct DegenerateCase {
    const char* name;
    Vector2 size;  // box size, or (radius, 0) for a circle
    bool circle;
    Vector2 scale;
    const char* text;  // what the warning names
};

class DegenerateShape : public PhysicsTest, public ::testing::WithParamInterface<DegenerateCase> { };

TEST_P(DegenerateShape, IsRefusedWithOneWarningUntilFixed)
{
    const DegenerateCase& c = GetParam();
    // Starts before the object exists, so no warning can slip by uncounted.
    LogCapture log;
    GameObject* o = GameObject::Create("thing");
    o->GetTransform().SetLocalScale(c.scale);
    o->AddComponent<Rigidbody2D>();
    Collider2D* shape = nullptr;
    if (c.circle) {
        auto* circle = o->AddComponent<CircleCollider2D>();
        circle->SetRadius(c.size.x);
        shape = circle;
    } else {
        auto* box = o->AddComponent<BoxCollider2D>();
        box->SetSize(c.size);
        shape = box;
    }
    // Five frames and still a single warning: the refusal is remembered and not reported again
    // each frame.
    RunFrames(5);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    EXPECT_FALSE(shape->IsInWorld());
    shape->SetOffset({0.1f, 0});  // rebuilt, still degenerate: no second warning
    RunFrames(5);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[Physics2D]"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"thing\""));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, c.text));

    // Scale and size are both put right, because either may be the faulty one. The warning must
    // not lock the shape out for good: one frame later it is in the world.
    o->GetTransform().SetLocalScale({1, 1});
    if (c.circle)
        static_cast<CircleCollider2D*>(shape)->SetRadius(0.5f);
    else
        static_cast<BoxCollider2D*>(shape)->SetSize({1, 1});
    RunFrames(1);
    EXPECT_TRUE(shape->IsInWorld());
}

// The warning gives the values as they were set, and names the scale when the size itself is fine.
// NaN needs its own care, since every ordering comparison with it is false and a plain "not above
// zero" test lets it through.
INSTANTIATE_TEST_SUITE_P(Shapes, DegenerateShape,
    ::testing::Values(DegenerateCase{"ZeroWidthBox", {0, 1}, false, {1, 1}, "size (0, 1)"},
        DegenerateCase{"NegativeBox", {1, -2}, false, {1, 1}, "size (1, -2)"},
        DegenerateCase{"ZeroRadius", {0, 0}, true, {1, 1}, "radius 0"},
        DegenerateCase{"NegativeRadius", {-1, 0}, true, {1, 1}, "radius -1"},
        DegenerateCase{"ScaledToNothing", {1, 1}, false, {0, 0}, "scale (0, 0)"},
        // Beyond a million world units: a broken asset, refused before Box2D sees it.
        DegenerateCase{"HugeBox", {1e20f, 1e20f}, false, {1, 1}, "size (1e+20, 1e+20)"},
        DegenerateCase{"InfiniteBox", {std::numeric_limits<float>::infinity(), 1}, false, {1, 1}, "size (inf, 1)"},
        DegenerateCase{"NotANumberRadius", {std::numeric_limits<float>::quiet_NaN(), 0}, true, {1, 1}, "radius nan"},
        DegenerateCase{"HugeRadius", {2e6f, 0}, true, {1, 1}, "radius 2000000"},
        DegenerateCase{"ScaledBeyondTheWorld", {1, 1}, false, {1e7f, 1}, "scale (10000000, 1)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

TEST_F(PhysicsTest, ABodySetUpOnAnInactiveObjectStartsWhereAndHowItWasSetWhenActivated)
{
    GameObject* star = GameObject::Create("shuriken");
    // Deactivated before any component is added, so the body and shape are set up while the object
    // is off.
    star->SetActive(false);
    auto* body = star->AddComponent<Rigidbody2D>();
    star->AddComponent<BoxCollider2D>()->SetSize({0.3f, 0.3f});
    body->SetIsKinematic(true);
    // Set while the object is inactive, so the speed has to be kept until the body starts.
    body->SetVelocity({0, 10});
    star->GetTransform().SetPosition({2, 3});
    RunFrames(5);
    EXPECT_EQ(star->GetTransform().Position(), (Vector2{2, 3}));

    star->SetActive(true);
    RunFrames(5);
    EXPECT_NEAR(star->GetTransform().Position().x, 2, 1e-4);
    // Five frames of 0.02 s at 10 units per second add 1 to the starting height of 3. The body is
    // kinematic, so gravity takes nothing away.
    EXPECT_NEAR(star->GetTransform().Position().y, 4, 1e-3);
}

TEST_F(PhysicsTest, ATemplateBuildMakesItsShapesOnceTheTreeIsAwake)
{
    // The shapes are asked for right after the build, with no frame run by the test in between, so
    // waking the tree has to be enough to create them, the child's included.
    GameObject* root = BuildTree([&] {
        GameObject* o = GameObject::Create("enemy");
        o->GetTransform().SetPosition({0, 0});
        o->AddComponent<BoxCollider2D>();
        GameObject* head = GameObject::Create("head", o);
        head->GetTransform().SetLocalPosition({0, 1});
        head->AddComponent<CircleCollider2D>()->SetRadius(0.3f);
        return o;
    });
    Transform* head = root->GetTransform().Find("head");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), root->GetComponent<Collider2D>());
    // The head sits 1 above the root, which is at the origin, so its local position is also its
    // place in the world.
    EXPECT_EQ(Physics2D::OverlapPoint({0, 1}), head->GetGameObject().GetComponent<Collider2D>());
}

}  // namespace
