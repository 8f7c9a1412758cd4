// The steering options: "steer_sensitivity" scales the drag (1 is one-to-one) and the stick, and
// "half_screen_steering" makes a finger held on either half of the play area steer that way.

#include "gameplay_test_world.h"

#include "fakes/virtual_pad.h"

#include "game/camera_controller.h"
#include "game/player.h"

#include "core/services/accessibility_options.h"
#include "core/services/i_preferences_service.h"

#include "engine/camera.h"
#include "engine/finger.h"
#include "engine/gamepad.h"
#include "engine/input.h"

namespace {

using Data::AccessibilityKeys;

// Tests start with the hero already rising from its first jump, so steering is tried in the air,
// and they change options through the preferences service while the game runs.
class HeroSteeringOptions : public GameplayWorld {
protected:
    void SetUp() override
    {
        GameplayWorld::SetUp();
        preferences = Core::App::Get<Core::Services::IPreferencesService>();
        ASSERT_NE(preferences, nullptr);
        rig = GameplayRig::Build();
        hero = rig.player;
        hero->StartPlayer();
        GameController::CurrentGameState = GameState::Playing;
        Engine::Finger finger;
        hero->OnFingerDown(finger);
        hero->OnFingerHeld(finger);
        ASSERT_TRUE(RunFramesUntil([&] { return hero->State() == PlayerState::Rise; }));
    }
    // World units covered by one screen pixel: the view is 2 * orthographicSize high, and the
    // aspect turns that into its width. With size 5, aspect 0.5 and 500 pixels, that is 5 / 500 =
    // 0.01.
    float UnitsPerPixel() const
    {
        Engine::Camera* camera = rig.camera->Camera();
        return 2 * camera->orthographicSize * camera->Aspect() / static_cast<float>(camera->PixelWidth());
    }

    Core::Services::IPreferencesService* preferences = nullptr;
    GameplayRig rig;
    Player* hero = nullptr;
};

TEST_F(HeroSteeringOptions, SensitivityScalesTheDrag)
{
    struct Case {
        float stored;
        float units;  // where a one-unit drag aims
    };
    // The stored 9 aims no farther than 2, so the sensitivity is capped at 2 when used, whatever
    // the preferences hold.
    for (Case c : {Case{1.0f, 1.0f}, Case{2.0f, 2.0f}, Case{0.5f, 0.5f}, Case{9.0f, 2.0f}}) {
        preferences->SetFloat(AccessibilityKeys::STEER_SENSITIVITY, c.stored);
        hero->GetTransform().SetPosition({0, hero->GetTransform().Position().y});
        RunFrames(1);
        Engine::Finger finger;
        finger.startScreenPosition = finger.screenPosition = {270, 300};
        hero->OnFingerDown(finger);
        // Moves the finger by one world unit, so the distance to the target equals the sensitivity
        // in effect.
        finger.screenPosition.x += 1.0f / UnitsPerPixel();
        EXPECT_NEAR(hero->DragTarget(finger), hero->GetTransform().Position().x + c.units, 1e-3f) << c.stored;
    }
}

TEST_F(HeroSteeringOptions, SensitivityScalesTheStickUpToTheArrowsSpeed)
{
    // This rig hides the fixture's rig of the same name; in this test it means the pad.
    PluggedPad rig(*world);
    ASSERT_TRUE(rig.sdl.started) << SDL_GetError();
    RunFrames(1);
    // The 0.5 expected below fits a linear range that starts at 0.2: (0.6 - 0.2) / (1 - 0.2) =
    // 0.5. Sensitivity then multiplies it, giving 0.25 at 0.5 and 1.0 at 2.
    rig.pad.Stick(0.6f);  // half of the stick's live travel
    rig.Pump();
    RunFrames(1);
    EXPECT_NEAR(Player::GetHorizontalInput(1), 0.5f, 1e-3f);
    EXPECT_NEAR(Player::GetHorizontalInput(0.5f), 0.25f, 1e-3f);
    EXPECT_NEAR(Player::GetHorizontalInput(2), 1.0f, 1e-3f);
    rig.pad.Stick(1);
    rig.Pump();
    RunFrames(1);
    EXPECT_NEAR(Player::GetHorizontalInput(2), 1.0f, 1e-3f) << "never faster than the arrows";
}

TEST_F(HeroSteeringOptions, HalfScreenSteeringSteersTowardsTheHeldHalf)
{
    // Start and current position are the same, so the drag is zero and any sideways movement comes
    // from the held half alone. The hero goes back to x 0 first, which lets each result be read as
    // distance travelled.
    auto hold = [&](float screenX, int frames) {
        hero->GetTransform().SetPosition({0, hero->GetTransform().Position().y});
        Engine::Finger finger;
        finger.startScreenPosition = finger.screenPosition = {screenX, 300};
        hero->OnFingerDown(finger);
        for (int i = 0; i < frames; ++i) {
            hero->OnFingerHeld(finger);
            RunFrames(1);
        }
        return hero->GetTransform().Position().x;
    };
    EXPECT_NEAR(hold(100, 3), 0, 1e-3f) << "off: a finger that does not move does not steer";
    preferences->SetBool(AccessibilityKeys::HALF_SCREEN_STEERING, true);
    RunFrames(1);
    EXPECT_LT(hold(100, 3), -0.3f) << "the left half steers left";
    EXPECT_GT(hold(440, 3), 0.3f) << "the right half steers right";
    // No hold is sent from here on, which stands for a lifted finger. One frame lets the last hold
    // play out before the position is taken.
    RunFrames(1);
    float still = hero->GetTransform().Position().x;
    RunFrames(3);
    EXPECT_NEAR(hero->GetTransform().Position().x, still, 1e-3f) << "lifted: no more steering";
}

}  // namespace
