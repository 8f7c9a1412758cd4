// Game controllers through SDL's virtual joysticks, headless: the pads are attached, pressed and
// pulled out in code, and their events go through SDL's own queue to the Gamepads and the Input.

#include "fakes/headless_stage.h"
#include "fakes/virtual_pad.h"

#include "engine/gamepad.h"
#include "engine/input.h"
#include "engine/input_recorder.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/touch.h"
#include "engine/touch_script.h"
#include "engine/world.h"

#include <SDL.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using Engine::FocusMove;
using Engine::GamepadButton;
using Engine::Key;

namespace {

// The headless stage with a world's first frame at time zero; every frame pumps SDL's events
// into the pads and the input first.
class GamepadTest : public TestFakes::HeadlessStage {
protected:
    // World time reads zero in the first frame, so a replay in a new world starts from the same
    // point as its recording.
    GamepadTest()
        : HeadlessStage({.firstFrameAtTimeZero = true})
    {
    }

    // The pads are built on the world and the input, and the subscriptions need the touch, so
    // OpenInput has to come before both. When SDL did not start, the ASSERT leaves early with pads
    // still null.
    void SetUp() override
    {
        ASSERT_TRUE(sdl.started) << SDL_GetError();
        if (!world) OpenWorld();  // a fresh clock and world when a test runs TearDown and SetUp again
        OpenInput(Engine::InputSettings{.screen = {540, 960, 1}, .screenSource = {}});
        pads = std::make_unique<Engine::Gamepads>(*world, *input);
        // Only Update and Tap are subscribed, so a tap made within one frame leaves exactly two
        // lines in the journal.
        auto note = [this](const char* what) {
            return [this, what](const Engine::Finger& f) {
                journal.push_back(fmt::format("{} {} ({},{})", what, f.index, f.screenPosition.x, f.screenPosition.y));
            };
        };
        subscriptions.push_back(touch->OnFingerUpdate(note("Update")));
        subscriptions.push_back(touch->OnFingerTap(note("Tap")));
    }
    // The subscriptions go before the touch they belong to, and the pads while the world and input
    // they were built on still exist. The journal is left alone, so a test that runs SetUp again
    // clears it itself.
    void TearDown() override
    {
        subscriptions.clear();
        pads.reset();
        CloseWorld();
    }

    // Runs ahead of each frame, so a press made in a test body before RunFrames(1) is read in that
    // very frame.
    void BeforeFrame() override { VirtualPad::Pump(*pads, *input); }

    // What the pads and the input read this frame, to the bit, after the taps they made.
    void Note()
    {
        // Floats are printed in the shortest form that reads back to the same value, so equal
        // lines mean equal stick and steering values. Finger events share the journal, so their
        // order is compared too.
        journal.push_back(fmt::format("{}: {} {} stick {} steer {} A{}{} B{} Start{}{} left{} back{} lost{}",
            world->FrameCount(), pads->Connected(), pads->ActiveName(), pads->StickX(), pads->Steering(),
            pads->ButtonHeld(GamepadButton::A), pads->ButtonReleased(GamepadButton::A), pads->ButtonHeld(GamepadButton::B),
            pads->ButtonPressed(GamepadButton::Start), pads->ButtonHeld(GamepadButton::Start),
            pads->ButtonHeld(GamepadButton::DpadLeft), input->KeyHeld(Key::Back), pads->LostThisFrame()));
    }

    VirtualPad::Subsystems sdl;
    std::unique_ptr<Engine::Gamepads> pads;
    std::vector<Engine::InputSubscription> subscriptions;
    std::vector<std::string> journal;
};

// One pad goes through the cases in turn, a frame each. Steering is the stick rescaled past a dead
// zone of 0.2, unless exactly one d-pad direction is held, which gives a full -1 or 1.
TEST_F(GamepadTest, TheStickSteersInProportionAndTheDpadAsTheArrows)
{
    VirtualPad pad("Pad");
    RunFrames(1);
    ASSERT_TRUE(pads->Connected());
    EXPECT_EQ(pads->ActiveName(), "Pad");

    struct Case {
        float stick;
        bool left, right;
        float steering;
    };
    const Case cases[] = {
        {0, false, false, 0}, {0.15f, false, false, 0},  // inside the dead zone
        {0.6f, false, false, 0.5f},                      // (0.6 - 0.2) / 0.8
        {1, false, false, 1},                            // all the way: the arrow keys' speed
        {-1, false, false, -1}, {-0.6f, false, false, -0.5f}, {0.6f, true, false, -1},  // the d-pad wins over the stick
        {-0.6f, false, true, 1}, {0.6f, true, true, 0.5f},  // both ways at once cancel: the stick steers
    };
    for (const Case& c : cases) {
        pad.Stick(c.stick);
        pad.Press(SDL_CONTROLLER_BUTTON_DPAD_LEFT, c.left);
        pad.Press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, c.right);
        RunFrames(1);
        // SDL carries an axis as a 16-bit integer, so 0.6 comes back slightly off and the result
        // is compared with a tolerance.
        EXPECT_NEAR(pads->Steering(), c.steering, 0.01f)
            << "stick " << c.stick << " left " << c.left << " right " << c.right;
    }
}

TEST_F(GamepadTest, ATapsTheCentreBPressesBackAndStartReadsPressed)
{
    VirtualPad pad("Pad");
    RunFrames(1);

    pad.Press(SDL_CONTROLLER_BUTTON_A, true);
    RunFrames(1);
    EXPECT_TRUE(pads->ButtonPressed(GamepadButton::A));
    // The tap lands in the middle of the 540 × 960 screen, at 540 / 2 = 270 and 960 / 2 = 480, as
    // finger 9, in the same frame as the press.
    EXPECT_EQ(journal, (std::vector<std::string>{"Update 9 (270,480)", "Tap 9 (270,480)"}));
    journal.clear();
    RunFrames(1);
    EXPECT_TRUE(journal.empty()) << "holding A taps once";
    pad.Press(SDL_CONTROLLER_BUTTON_A, false);
    RunFrames(1);
    EXPECT_TRUE(pads->ButtonReleased(GamepadButton::A));
    EXPECT_TRUE(journal.empty());

    pad.Press(SDL_CONTROLLER_BUTTON_B, true);
    RunFrames(1);
    EXPECT_TRUE(input->KeyPressed(Key::Back));
    EXPECT_TRUE(input->KeyPressed(Key::Escape)) << "B is the key Escape is";
    RunFrames(1);
    EXPECT_TRUE(input->KeyHeld(Key::Back));
    pad.Press(SDL_CONTROLLER_BUTTON_B, false);
    RunFrames(1);
    EXPECT_TRUE(input->KeyReleased(Key::Back));
    EXPECT_FALSE(input->KeyHeld(Key::Back));

    pad.Press(SDL_CONTROLLER_BUTTON_START, true);
    RunFrames(1);
    EXPECT_TRUE(pads->ButtonPressed(GamepadButton::Start));
    RunFrames(1);
    EXPECT_FALSE(pads->ButtonPressed(GamepadButton::Start));
    EXPECT_TRUE(pads->ButtonHeld(GamepadButton::Start));
}

TEST_F(GamepadTest, APadConnectedLastTakesOverAndOnePulledOutIsReported)
{
    VirtualPad first("First");
    RunFrames(1);
    EXPECT_TRUE(pads->ConnectedThisFrame());
    // B and the stick stay held on the first pad so that the hand-over has something to let go of:
    // Back must be released and the steering must drop from 1 to 0.
    first.Press(SDL_CONTROLLER_BUTTON_B, true);
    first.Stick(1);
    RunFrames(1);
    ASSERT_TRUE(input->KeyHeld(Key::Back));

    VirtualPad second("Second");
    RunFrames(1);
    EXPECT_TRUE(pads->ConnectedThisFrame());
    EXPECT_EQ(pads->ActiveName(), "Second");
    EXPECT_FALSE(input->KeyHeld(Key::Back)) << "the replaced pad's buttons let go";
    EXPECT_EQ(pads->Steering(), 0) << "the new pad's stick is centred";
    first.Press(SDL_CONTROLLER_BUTTON_START, true);
    RunFrames(1);
    EXPECT_FALSE(pads->ButtonPressed(GamepadButton::Start)) << "the first pad no longer speaks";
    second.Press(SDL_CONTROLLER_BUTTON_START, true);
    RunFrames(1);
    EXPECT_TRUE(pads->ButtonPressed(GamepadButton::Start));
    EXPECT_FALSE(pads->LostThisFrame());

    // Losing the active pad falls back to the one still attached, so lost and connected are both
    // true in this frame.
    second.Detach();
    RunFrames(1);
    EXPECT_TRUE(pads->LostThisFrame());
    EXPECT_TRUE(pads->Connected());
    EXPECT_EQ(pads->ActiveName(), "First");
    RunFrames(1);
    EXPECT_FALSE(pads->LostThisFrame()) << "reported for one frame";

    first.Detach();
    RunFrames(1);
    EXPECT_TRUE(pads->LostThisFrame());
    EXPECT_FALSE(pads->Connected());
    // The first pad's stick was never centred, so a value kept from it would read 1 here.
    EXPECT_EQ(pads->Steering(), 0);
}

// A handler that returns true uses the press up. Each button is down for one frame and up for the
// next, and five moves from ten frames show that a release makes none.
TEST_F(GamepadTest, AFocusHandlerTakesTheDpadAndA)
{
    VirtualPad pad("Pad");
    RunFrames(1);
    std::vector<FocusMove> moves;
    pads->SetFocusHandler([&](FocusMove m) {
        moves.push_back(m);
        return true;
    });
    for (auto button : {SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_LEFT,
             SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_A}) {
        pad.Press(button, true);
        RunFrames(1);
        pad.Press(button, false);
        RunFrames(1);
    }
    EXPECT_EQ(moves,
        (std::vector<FocusMove>{FocusMove::Down, FocusMove::Up, FocusMove::Left, FocusMove::Right, FocusMove::Press}));
    EXPECT_TRUE(journal.empty()) << "A pressed the focus, not the screen";

    // Also replaces the handler that refers to the local moves, since the pads live on until
    // TearDown.
    pads->SetFocusHandler([](FocusMove) { return false; });
    pad.Press(SDL_CONTROLLER_BUTTON_A, true);
    RunFrames(1);
    EXPECT_EQ(journal.size(), 2u) << "a handler that declines leaves A its tap";
}

// A run steered with pads is written as a touch script's pad lines; played back into pads with
// no device behind them, it reads the same in every frame: the same stick to the bit, buttons,
// taps, Back presses and hand-overs.
TEST_F(GamepadTest, ARecordedPadRunPlaysBackToTheSameFrames)
{
    auto recorder = std::make_unique<Engine::InputRecorder>(*world, *input, *touch);
    recorder->SetPadSource([this] { return pads->Recorded(); });
    auto first = std::make_unique<VirtualPad>("First");
    std::unique_ptr<VirtualPad> second;
    // Each frame: what the thumbs do before it.
    const std::vector<std::function<void()>> frames = {
        [] {},
        [&] { first->Stick(0.37f); },
        [] {},
        [&] { first->Stick(-0.8137f); },
        [&] { first->Press(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true); },
        [&] { first->Press(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false); },
        [&] { first->Press(SDL_CONTROLLER_BUTTON_A, true); },
        [&] { first->Press(SDL_CONTROLLER_BUTTON_A, false); },
        [&] { first->Press(SDL_CONTROLLER_BUTTON_B, true); },
        [] {},
        [&] {
            // Two changes in one frame must both reach the recording: the release of Back and the
            // press of Start.
            first->Press(SDL_CONTROLLER_BUTTON_B, false);
            first->Press(SDL_CONTROLLER_BUTTON_START, true);
        },
        [&] { first->Press(SDL_CONTROLLER_BUTTON_START, false); },
        [&] { second = std::make_unique<VirtualPad>("Second"); },
        [&] { second->Stick(0.5f); },
        [&] { second->Press(SDL_CONTROLLER_BUTTON_B, true); },
        [&] { second->Detach(); },
        [&] { first->Stick(1); },
        [&] { first->Detach(); },
        [] {},
    };
    // Each action runs before the frame that reads it and the note after, so a frame's finger
    // events stand ahead of its own line.
    for (const auto& thumbs : frames) {
        thumbs();
        RunFrames(1);
        Note();
    }
    nlohmann::json script = recorder->Script();
    std::vector<std::string> played = journal;
    // The script and journal are copied out first. With both devices gone, what the pads read in
    // the replay can only come from the script.
    recorder.reset();
    second.reset();
    first.reset();

    // A fresh world counts its frames from the start again, which the frame numbers in the script
    // rely on.
    TearDown();
    SetUp();
    journal.clear();
    // Going through text, rather than handing over the json, checks that the stick values survive
    // being written and parsed.
    auto parsed = Engine::TouchScript::Parse(script.dump(), "recorded");
    ASSERT_TRUE(parsed.has_value()) << script.dump();
    EXPECT_TRUE(parsed->HasPadActions());
    touch->InstallScript(std::move(*parsed));
    Engine::InputRecorder again(*world, *input, *touch);
    again.SetPadSource([this] { return pads->Recorded(); });
    for (std::size_t i = 0; i < frames.size(); ++i) {
        RunFrames(1);
        Note();
    }
    // The replay's pads have no names of their own.
    std::vector<std::string> expected;
    // Works on a copy of each line: "true First stick" becomes "true Scripted pad stick". The
    // spaces around the names keep the match to a whole name, and lines with neither name pass
    // unchanged.
    for (std::string line : played) {
        for (const char* name : {" First ", " Second "})
            if (auto at = line.find(name); at != std::string::npos)
                line.replace(at, std::string(name).size(), " Scripted pad ");
        expected.push_back(line);
    }
    EXPECT_EQ(journal, expected) << script.dump();
    EXPECT_EQ(again.Script(), script) << "the playback records the same script";
}

TEST_F(GamepadTest, RumbleShakesTheActivePad)
{
    pads->Rumble(1, 0.1f);  // no pad: nothing happens
    VirtualPad pad("Pad");
    RunFrames(1);
    pads->Rumble(0.5f, 0.1f);
    ASSERT_EQ(pad.rumbles.size(), 1u);
    // Strength 0.5 of SDL's 16-bit range is 0.5 * 65535 = 32767.5, about 0x7FFF, and the margin of
    // 2 allows for rounding either way.
    EXPECT_NEAR(pad.rumbles[0].first, 0x7FFF, 2);
    EXPECT_EQ(pad.rumbles[0].first, pad.rumbles[0].second);
}

}  // namespace
