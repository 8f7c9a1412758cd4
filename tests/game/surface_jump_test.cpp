// Jump heights and bounce rules per surface, and the breaking platform's life.

#include "gameplay_test_world.h"

#include "game/broken_platform.h"
#include "game/enemy.h"
#include "game/lifter.h"
#include "game/player.h"
#include "game/player_face_controller.h"
#include "game/trampoline_platform.h"

#include "engine/finger.h"
#include "engine/game_object.h"
#include "engine/rigidbody2d.h"
#include "engine/sprite_renderer.h"

namespace {

// The test picks y itself from the first letter of the template name, so a row gives only the
// template and x.
struct Placement {
    const char* templateName;
    float x;
};

struct SurfaceCase {
    const char* name;
    std::vector<Placement> surfaces;
    float factor;       // jump height over the hero's normal jump
    bool bounce;        // instant jump-off with the bounce animation
    PlayerFace face;    // the face shown after the landing
    const char* sound;  // the landing's sound, if any
};

class SurfaceJump : public GameplayWorld, public ::testing::WithParamInterface<SurfaceCase> { };

// The hero jumps from the ground at x = 0, steers over the surfaces after the top of its first
// jump, lands on them at height 2 and makes the jump they decide.
TEST_P(SurfaceJump, LandingDecidesTheNextJump)
{
    const SurfaceCase& c = GetParam();
    GameplayRig rig = GameplayRig::Build();
    // A template whose name starts with 'E' is set at 1.2 instead of 2.0, so a new row with such a
    // name gets the lower height too.
    for (const Placement& p : c.surfaces) rig.Place(p.templateName, {p.x, p.templateName[0] == 'E' ? 1.2f : 2.0f});
    Player& hero = *rig.player;
    hero.StartPlayer();
    GameController::CurrentGameState = GameState::Playing;
    Engine::Finger finger;
    hero.OnFingerDown(finger);
    hero.OnFingerHeld(finger);
    ASSERT_EQ(hero.State(), PlayerState::JumpDelay);
    // Steering waits for the fall, so the first jump is measured going straight up.
    ASSERT_TRUE(RunFramesUntil([&] { return hero.State() == PlayerState::Fall; }));
    EXPECT_NEAR(hero.MaxHeight(), hero.GetTuning().jumpHeight, 0.3f) << "the first jump is a normal one";
    ASSERT_TRUE(RunFramesUntil([&] {
        // The predicate moves the hero as well as testing it, so the steering goes on until the
        // landing is counted.
        hero.MoveHorizontallyToPoint(1.3f);
        return hero.LandingCount() == 1;
    }));
    // In the two-surface row the centres 0.4 and 2.2 lie 0.9 either side of the target 1.3, and
    // the one landing must register both.
    EXPECT_EQ(hero.CurrentPlatforms().size(), c.surfaces.size());
    EXPECT_NEAR(hero.LastJumpHeight() / hero.GetTuning().jumpHeight, c.factor, 1e-4f);
    EXPECT_EQ(hero.LastJumpBounced(), c.bounce);
    auto* face = hero.GetGameObject().GetComponentInChildren<PlayerFaceController>(true);
    EXPECT_EQ(face->CurrentFace(), c.face);
    if (c.sound) {
        EXPECT_EQ(FeedbackCount(c.sound), 1u) << "once per landing";
    }

    // MaxHeight is an absolute height, so the landing height is taken off before the comparison.
    // With factor 2 the rise must be twice jumpHeight, within 0.35.
    float start = hero.GetTransform().Position().y;
    ASSERT_TRUE(RunFramesUntil([&] { return hero.State() == PlayerState::Fall; }));
    EXPECT_NE(hero.State(), PlayerState::Dead);
    EXPECT_NEAR(hero.MaxHeight() - start, c.factor * hero.GetTuning().jumpHeight, 0.35f);
}

// The row with a platform beside a trampoline expects the trampoline's factor, bounce, face and
// sound, so the stronger surface decides and the plain one adds nothing.
INSTANTIATE_TEST_SUITE_P(Surfaces, SurfaceJump,
    ::testing::Values(SurfaceCase{"Platform", {{"Platform", 1.3f}}, 1, false, PlayerFace::Default, nullptr},
        SurfaceCase{"Broken", {{"PlatformBroken", 1.3f}}, 1, false, PlayerFace::Default, "sound BrokenPlatform 1"},
        SurfaceCase{"Trampoline", {{"PlatformTrampoline", 1.3f}}, 2, true, PlayerFace::Happy, "sound Trampoline 1"},
        SurfaceCase{"TrampolineAndPlatform", {{"Platform", 0.4f}, {"PlatformTrampoline", 2.2f}}, 2, true,
            PlayerFace::Happy, "sound Trampoline 1"},
        SurfaceCase{"Enemy", {{"EnemyNinja2", 1.3f}}, 1, true, PlayerFace::Attack, "sound EnemyDeath 1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameplayWorld, BrokenPlatformHidesAfterItsBreakAndRestoresMidway)
{
    GameplayRig rig = GameplayRig::Build();
    Engine::GameObject* object = rig.Place("PlatformBroken", {0, 2});
    auto* platform = object->GetComponent<BrokenPlatform>();
    platform->OnPlayerJumpedOff();
    EXPECT_TRUE(object->GetTransform().Find("Smoke")->GetGameObject().ActiveSelf()) << "the smoke starts with the shake";
    // 27 frames for 0.9 s is 30 frames a second. The three phases add up to 0.8 s, which leaves
    // 0.1 s to spare.
    RunFrames(27);  // 0.9 s: shake 0.2, fade 0.2, pause 0.4
    EXPECT_FALSE(object->ActiveSelf());
    platform->Restore();
    EXPECT_TRUE(object->ActiveSelf());

    platform->OnPlayerJumpedOff();
    // Nine frames are 0.3 s: the 0.2 s shake is over and the fade is half done.
    RunFrames(9);
    platform->Restore();
    // One second is longer than the whole 0.8 s break, so a routine that was still running would
    // have hidden the object by now.
    RunFrames(30);
    EXPECT_TRUE(object->ActiveSelf()) << "a restore in the middle of the break stops it";
    auto* picture = object->GetTransform().Find("Picture")->GetGameObject().GetComponent<Engine::SpriteRenderer>();
    // The break was stopped partway through its fade, so Restore has to put back the full colour
    // and the resting position as well as the active state.
    EXPECT_EQ(picture->color, Engine::Color::White());
    EXPECT_EQ(picture->GetTransform().LocalPosition(), (Engine::Vector2{0, 0}));
}

TEST_F(GameplayWorld, LifterWithoutHeightStaysPut)
{
    GameplayRig rig = GameplayRig::Build();
    Engine::GameObject* deco = rig.Place("DecoLantern", {1, 5});
    RunFrames(20);
    EXPECT_NE(deco->GetTransform().Position().y, 5.0f) << "bobbing with the default height";
    // 0.25 lies halfway between the keys (0, 0) and (0.5, 1), which gives 0.5. A time of 1.25
    // wraps to 0.25 and gives the same.
    EXPECT_FLOAT_EQ(Lifter::EvaluateCurve({{0, 0}, {0.5f, 1}, {1, 0}}, 0.25f), 0.5f);
    EXPECT_FLOAT_EQ(Lifter::EvaluateCurve({{0, 0}, {0.5f, 1}, {1, 0}}, 1.25f), 0.5f) << "the curve repeats";
}

}  // namespace
