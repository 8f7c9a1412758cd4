// The hero played with a game controller (a virtual pad, headless): A starts the run as a tap
// does, the d-pad steers at the arrow keys' speed and the stick in proportion up to it.

#include "gameplay_test_world.h"

#include "fakes/virtual_pad.h"

#include "game/player.h"

#include "engine/gamepad.h"
#include "engine/input.h"
#include "engine/touch.h"

namespace {

class HeroGamepadTest : public GameplayWorld {
protected:
    void SetUp() override
    {
        GameplayWorld::SetUp();
        ASSERT_TRUE(sdl.started) << SDL_GetError();
        OpenInput();
        pads = std::make_unique<Engine::Gamepads>(*world, *input);
        rig = GameplayRig::Build();
        hero = rig.player;
        hero->StartPlayer();
        GameController::CurrentGameState = GameState::Playing;
        pad = std::make_unique<VirtualPad>("Pad");
        RunPumpedFrames(2);
    }
    void TearDown() override
    {
        pad.reset();
        pads.reset();
        touch.reset();
        input.reset();
        GameplayWorld::TearDown();
    }
    // Runs `n` frames, each after SDL's events went to the pads and the input.
    void RunPumpedFrames(int n)
    {
        for (int i = 0; i < n; ++i) {
            VirtualPad::Pump(*pads, *input);
            RunFrames(1);
        }
    }
    // How far the hero moves sideways in `frames` frames (from the middle of the course).
    float Travel(int frames)
    {
        hero->GetTransform().SetPosition({0, hero->GetTransform().Position().y});
        float from = hero->GetTransform().Position().x;
        RunPumpedFrames(frames);
        return hero->GetTransform().Position().x - from;
    }
    void StartRun()
    {
        pad->Press(SDL_CONTROLLER_BUTTON_A, true);
        RunPumpedFrames(1);
        pad->Press(SDL_CONTROLLER_BUTTON_A, false);
        ASSERT_TRUE(RunFramesUntil([&] {
            VirtualPad::Pump(*pads, *input);
            return hero->State() == PlayerState::Rise;
        }));
    }

    VirtualPad::Subsystems sdl;
    std::unique_ptr<Engine::Gamepads> pads;
    std::unique_ptr<VirtualPad> pad;
    GameplayRig rig;
    Player* hero = nullptr;
};

TEST_F(HeroGamepadTest, AStartsTheRunAsATapDoes)
{
    RunPumpedFrames(10);
    EXPECT_EQ(hero->State(), PlayerState::Idle) << "nothing pressed: the hero waits";
    pad->Press(SDL_CONTROLLER_BUTTON_A, true);
    RunPumpedFrames(1);
    EXPECT_NE(hero->State(), PlayerState::Idle);
}

TEST_F(HeroGamepadTest, TheDpadSteersAsTheArrowsAndTheStickInProportion)
{
    StartRun();
    struct Case {
        const char* what;
        float stick;
        bool left, right, keyRight;
        float input;  // 1 is the arrow keys' full speed
    };
    const Case cases[] = {
        {"nothing", 0, false, false, false, 0},
        {"arrow key", 0, false, false, true, 1},
        {"d-pad right", 0, false, true, false, 1},
        {"d-pad left", 0, true, false, false, -1},
        {"stick all the way", 1, false, false, false, 1},
        {"stick 0.6 left", -0.6f, false, false, false, -0.5f},
        {"stick in the dead zone", 0.1f, false, false, false, 0},
        {"the key wins over the stick", -1, false, false, true, 1},
    };
    for (const Case& c : cases) {
        pad->Stick(c.stick);
        pad->Press(SDL_CONTROLLER_BUTTON_DPAD_LEFT, c.left);
        pad->Press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, c.right);
        input->InjectKey(Engine::Key::Right, c.keyRight);
        RunPumpedFrames(1);
        EXPECT_NEAR(Player::GetHorizontalInput(), c.input, 1e-3f) << c.what;
    }
    input->InjectKey(Engine::Key::Right, false);

    // And the hero goes where the stick points.
    pad->Stick(-1);
    RunPumpedFrames(1);
    hero->GetTransform().SetPosition({0, hero->GetTransform().Position().y});
    ASSERT_TRUE(RunFramesUntil(
        [&] {
            VirtualPad::Pump(*pads, *input);
            return hero->GetTransform().Position().x < -1;
        },
        60));
}

}  // namespace
