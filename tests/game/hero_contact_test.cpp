// The hero against enemies and pickups: stomp or be killed by the vertical direction, the
// bubble's one save from a fall, the jetpack flight and its end, the revive's invulnerability.

#include "gameplay_test_world.h"

#include "game/bubble.h"
#include "game/camera_controller.h"
#include "game/enemy.h"
#include "game/jetpack.h"
#include "game/player.h"
#include "game/player_face_controller.h"

#include "core/notifications/notification_handler.h"

#include "engine/finger.h"
#include "engine/game_object.h"
#include "engine/rigidbody2d.h"

namespace {

using Core::Notifications::NotificationHandler;
using Core::Notifications::NotificationParamsPtr;
using Core::Notifications::NotificationType;

// Every test here starts from the same point: rig built, death handler subscribed, hero started
// and game state Playing. Nothing has touched the screen yet, so the hero stays on the ground
// until FirstJump.
class HeroTest : public GameplayWorld {
protected:
    // The base SetUp goes first because the subscription needs Core::App::Instance. The handler is
    // subscribed before StartPlayer, so no death sent from then on can be missed.
    void SetUp() override
    {
        GameplayWorld::SetUp();
        rig = GameplayRig::Build();
        hero = rig.player;
        bubble = hero->GetGameObject().GetComponentInChildren<Bubble>(true);
        jetpack = hero->GetGameObject().GetComponentInChildren<Jetpack>(true);
        face = hero->GetGameObject().GetComponentInChildren<PlayerFaceController>(true);
        died = NotificationHandler::Function(
            [this](NotificationType, const NotificationParamsPtr& p) { deaths.push_back(p->As<DeathCause>()); });
        Core::App::Instance->Subscribe(NotificationType::PlayerDied, died);
        hero->StartPlayer();
        GameController::CurrentGameState = GameState::Playing;
    }
    // The handler writes into this fixture's deaths through a captured this, so it is taken off
    // the app before the fixture goes away. The null check covers a test that ends with no app.
    void TearDown() override
    {
        if (Core::App::Instance) Core::App::Instance->Unsubscribe(NotificationType::PlayerDied, died);
        GameplayWorld::TearDown();
    }
    // Sends touch-down and hold back to back without running a frame, so callers must step frames
    // afterwards to see the jump and whatever it meets.
    void FirstJump()
    {
        Engine::Finger finger;
        hero->OnFingerDown(finger);
        hero->OnFingerHeld(finger);
    }

    GameplayRig rig;
    Player* hero = nullptr;
    Bubble* bubble = nullptr;
    Jetpack* jetpack = nullptr;
    PlayerFaceController* face = nullptr;
    NotificationHandler died;
    std::vector<DeathCause> deaths;
};

struct ContactCase {
    const char* name;
    // enemyX also serves as the point the hero steers towards when steerOnTop is set.
    float enemyX, enemyY;  // the enemy, relative to the hero's start
    bool steerOnTop;       // come down on it after the top of the first jump
    bool heroDies;
};

class HeroEnemy : public HeroTest, public ::testing::WithParamInterface<ContactCase> { };

TEST_P(HeroEnemy, RisingIntoAnEnemyKillsLandingOnItStomps)
{
    const ContactCase& c = GetParam();
    Engine::GameObject* object = rig.Place("EnemyNinja2", {c.enemyX, c.enemyY});
    Enemy* enemy = object->GetComponent<Enemy>();
    FirstJump();
    // The predicate doubles as the steering: it moves the hero sideways only once it is falling,
    // so that it passes the enemy's height on the way up without touching it. The result of the
    // wait is not asserted; if 120 frames pass without contact, the outcome checks in either
    // branch fail instead.
    RunFramesUntil(
        [&] {
            if (c.steerOnTop && hero->State() == PlayerState::Fall) hero->MoveHorizontallyToPoint(c.enemyX);
            return hero->State() == PlayerState::Dead || enemy->IsDead();
        },
        120);
    if (c.heroDies) {
        EXPECT_EQ(hero->State(), PlayerState::Dead);
        EXPECT_FALSE(enemy->IsDead());
        EXPECT_EQ(face->CurrentFace(), PlayerFace::Cry);
        EXPECT_EQ(FeedbackCount("vibrate Heavy"), 1u);
        // Unlike a fall, which switches the state to InMenu (see BubbleSavesOneFall).
        EXPECT_EQ(GameController::CurrentGameState, GameState::Playing) << "a death by enemy leaves the state";
        // Gives the death sequence 50 frames, about 1.7 s at 30 frames per second, to send its
        // notification. Exactly one must have arrived by then.
        RunFrames(50);
        ASSERT_EQ(deaths.size(), 1u);
        EXPECT_EQ(deaths[0], DeathCause::Enemy);
    } else {
        EXPECT_TRUE(enemy->IsDead());
        EXPECT_NE(hero->State(), PlayerState::Dead);
        EXPECT_TRUE(hero->LastJumpBounced());
        EXPECT_EQ(FeedbackCount("sound EnemyDeath 1"), 1u);
        EXPECT_EQ(FeedbackCount("vibrate Medium"), 1u);
        EXPECT_EQ(face->CurrentFace(), PlayerFace::Attack);
        // 40 frames are about 1.3 s, just past the second after which the enemy hides.
        RunFrames(40);
        EXPECT_FALSE(object->ActiveSelf()) << "a dead enemy hides after 1 s";
    }
}

// FromBelow puts the enemy straight above the hero, so the first jump runs into it while rising.
// FromAbove puts it 1.4 to the side and only 1.0 up: the hero rises clear of it at x 0, then moves
// to x 1.4 during the fall and lands on it.
INSTANTIATE_TEST_SUITE_P(Contacts, HeroEnemy,
    ::testing::Values(ContactCase{"FromBelow", 0, 2.5f, false, true}, ContactCase{"FromAbove", 1.4f, 1.0f, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeroTest, BubblePopsOnAnEnemyAndKillsIt)
{
    // The same spot as the FromBelow case, where a hero without a bubble dies.
    Enemy* enemy = rig.Place("EnemyNinja2", {0, 2.5f})->GetComponent<Enemy>();
    bubble->Activate();
    FirstJump();
    ASSERT_TRUE(RunFramesUntil([&] { return enemy->IsDead(); }, 60));
    EXPECT_FALSE(bubble->Active());
    EXPECT_NE(hero->State(), PlayerState::Dead);
    EXPECT_EQ(FeedbackCount("sound Bubble 1"), 1u);
    EXPECT_EQ(FeedbackCount("sound EnemyDeath 1"), 0u) << "kills by the bubble are silent";
}

TEST_F(HeroTest, BubbleSavesOneFall)
{
    // With no ground to land on, the first jump must end in a fall off the course, which is what
    // the bubble has to catch.
    Engine::GameObject::Destroy(rig.ground);
    RunFrames(1);
    bubble->Activate();
    FirstJump();
    ASSERT_TRUE(RunFramesUntil([&] { return !bubble->Active(); }, 120));
    EXPECT_EQ(hero->State(), PlayerState::Rise) << "popped and jumped";
    // The rescue jump takes its height from the bubble's own bounce power, not from the normal
    // jump.
    EXPECT_NEAR(hero->LastJumpHeight(), bubble->BouncePower(), 1e-5f);
    EXPECT_EQ(FeedbackCount("sound Bubble 1"), 1u);
    EXPECT_EQ(GameController::CurrentGameState, GameState::Playing);
    // The bubble is used up, so the second fall kills. The sound and vibration counts below cover
    // the whole test, so a count of 1 also shows that the saved fall gave no death feedback.
    ASSERT_TRUE(RunFramesUntil([&] { return hero->State() == PlayerState::Dead; }, 120));
    EXPECT_EQ(GameController::CurrentGameState, GameState::InMenu);
    EXPECT_EQ(FeedbackCount("sound Fall 1"), 1u);
    EXPECT_EQ(FeedbackCount("vibrate Heavy"), 1u);
    EXPECT_EQ(face->CurrentFace(), PlayerFace::Cry);
    RunFrames(50);
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_EQ(deaths[0], DeathCause::Fall);
}

TEST_F(HeroTest, BubbleExpiresAfterItsDuration)
{
    bubble->Activate();
    // 5 s pass, then the second Activate, then 9 s with the bubble still there. That is 14 s after
    // the first Activate, so a timer that had not restarted would have run out; 2 s more, 11 s
    // after the second, must end it.
    RunFrames(5 * 30);
    bubble->Activate();  // a second bubble restarts the full time
    RunFrames(9 * 30);
    EXPECT_TRUE(bubble->Active());
    RunFrames(2 * 30);
    EXPECT_FALSE(bubble->Active());
    EXPECT_EQ(FeedbackCount("sound Bubble 1"), 0u) << "expiry does not pop";
}

TEST_F(HeroTest, JetpackFliesItsHeightAndEnds)
{
    rig.Place("BoosterJetpack", {0, 2});
    FirstJump();
    ASSERT_TRUE(RunFramesUntil([&] { return jetpack->Active(); }, 60));
    // The height is measured from where the flight begins, not from the ground, because the hero
    // has already climbed to the booster by then.
    float start = hero->GetTransform().Position().y;
    Engine::Rigidbody2D* body = hero->Body();
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_EQ(hero->State(), PlayerState::Rise);
    EXPECT_EQ(face->CurrentFace(), PlayerFace::Stress);
    EXPECT_EQ(FeedbackCount("sound Wasabi 1"), 1u);
    // Immune to enemies on the way.
    rig.Place("EnemyNinja2", {0, start + 5});
    ASSERT_TRUE(RunFramesUntil([&] { return !jetpack->Active(); }, 120));
    // The tolerance of 0.6 leaves room for the flight to begin and end on whole frames.
    EXPECT_NEAR(hero->GetTransform().Position().y - start, 14, 0.6f);
    EXPECT_FALSE(body->IsKinematic()) << "gravity acts again";
    EXPECT_NE(hero->State(), PlayerState::Dead);
    EXPECT_EQ(face->CurrentFace(), PlayerFace::Default) << "the end action";
    // Checks by behaviour what the kinematic flag only suggests: the hero slows down and falls
    // again.
    ASSERT_TRUE(RunFramesUntil([&] { return hero->State() == PlayerState::Fall; }, 60));
}

TEST_F(HeroTest, LevelEndDuringAFlightSkipsTheEndAction)
{
    rig.Place("BoosterJetpack", {0, 2});
    FirstJump();
    ASSERT_TRUE(RunFramesUntil([&] { return jetpack->Active(); }, 60));
    Core::App::Instance->Dispatch(NotificationType::OnLevelEnd);
    // No frame runs between the dispatch and these checks, so the flight must stop inside the
    // notification itself.
    EXPECT_FALSE(jetpack->Active());
    EXPECT_FALSE(hero->Body()->IsKinematic());
    // A flight that runs its course sets the face back to Default; here it keeps the flight's
    // Stress.
    EXPECT_EQ(face->CurrentFace(), PlayerFace::Stress) << "no end action";
}

TEST_F(HeroTest, ReviveGivesInvulnerability)
{
    Engine::GameObject* platform = rig.Place("Platform", {1, 3});
    hero->Revive(platform);
    EXPECT_TRUE(hero->Invulnerable());
    EXPECT_EQ(FeedbackCount("sound Revive 1"), 1u);
    rig.Place("EnemyNinja2", {1, 5});
    // 60 frames are 2.0 s, still inside the 2.4 s. The 15 below bring it to 75 frames, or 2.5 s,
    // just past the end.
    RunFrames(30 * 2);
    EXPECT_TRUE(hero->Invulnerable());
    EXPECT_NE(hero->State(), PlayerState::Dead);
    RunFrames(15);
    EXPECT_FALSE(hero->Invulnerable()) << "2.4 s";
}

TEST_F(HeroTest, DragFollowsTheFingerOneToOneWithoutOvershoot)
{
    FirstJump();
    ASSERT_TRUE(RunFramesUntil([&] { return hero->State() == PlayerState::Rise; }));
    Engine::Finger finger;
    finger.startScreenPosition = {270, 300};
    finger.screenPosition = {270, 300};
    hero->OnFingerDown(finger);
    Engine::Camera* camera = rig.camera->Camera();
    // The width of the view in world units divided by its width in pixels, so 1 / unitsPerPixel
    // pixels make a drag of exactly one unit.
    float unitsPerPixel = 2 * camera->orthographicSize * camera->Aspect() / camera->PixelWidth();
    finger.screenPosition = {270 + 1.0f / unitsPerPixel, 300};
    EXPECT_NEAR(hero->DragTarget(finger), 1.0f, 1e-4f);
    for (int i = 0; i < 20; ++i) {
        hero->OnFingerHeld(finger);
        // Checked after each hold and before the frame runs, so a step past the target shows up at
        // once rather than being hidden by a later correction.
        EXPECT_LE(hero->GetTransform().Position().x, 1.0f + 1e-5f);
        RunFrames(1);
    }
    EXPECT_GT(hero->GetTransform().Position().x, 0.9f);
}

TEST_F(HeroTest, SoftTutorOncePerLevelLoad)
{
    int tutors = 0;
    auto handler = NotificationHandler::Function([&](NotificationType, const NotificationParamsPtr&) { ++tutors; });
    Core::App::Instance->Subscribe(NotificationType::CompleteSoftTutor, handler);
    Engine::Finger finger;
    // Two holds in a row must count once; only the LevelLoaded dispatch arms the notification
    // again.
    hero->OnFingerHeld(finger);
    hero->OnFingerHeld(finger);
    EXPECT_EQ(tutors, 1);
    Core::App::Instance->Dispatch(NotificationType::LevelLoaded, Core::Notifications::NotificationParams::Get(0));
    hero->OnFingerHeld(finger);
    EXPECT_EQ(tutors, 2);
    // The handler captures the local counter by reference, so it must come off before the test
    // returns.
    Core::App::Instance->Unsubscribe(NotificationType::CompleteSoftTutor, handler);
}

}  // namespace
