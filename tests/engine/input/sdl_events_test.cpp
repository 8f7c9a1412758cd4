/*
 * Feeds made-up SDL mouse, wheel, finger and window events to HandleEvent and checks what the
 * Input and the Touch make of them. The left mouse button and touch-screen contacts become
 * fingers, placed in pixels of the play area with y counted up from the bottom. Events are handed
 * over first and take effect in the frame that RunFrames runs next, so several events before one
 * call belong to the same frame.
 */
#include "input_fixture.h"

#include <SDL.h>

using Engine::Finger;
using Engine::MouseButton;
using Engine::Vector2;

namespace {

// A nonzero which matters when it is SDL_TOUCH_MOUSEID, the mark of a mouse event that SDL made
// from a touch.
SDL_Event MouseButtonEvent(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0)
{
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.which = which;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event MouseMotion(int x, int y, bool leftHeld, Uint32 which = 0)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.state = leftHeld ? SDL_BUTTON_LMASK : 0;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// x and y run from 0 to 1, as SDL gives them for touches, with y counted down from the top.
SDL_Event FingerEvent(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 1)
{
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

}  // namespace

TEST_F(InputTest, MouseLeftButtonActsAsOneFinger)
{
    RecordEvents();
    input->HandleEvent(MouseButtonEvent(true, 100, 200));
    RunFrames(1);
    ASSERT_EQ(touch->Fingers().size(), 1u);
    EXPECT_EQ(touch->Fingers()[0].index, Finger::MOUSE_INDEX);
    EXPECT_TRUE(touch->Fingers()[0].IsMouse());
    EXPECT_EQ(touch->Fingers()[0].screenPosition, Vector2(100, 760)) << "window y down becomes screen y up";
    EXPECT_TRUE(input->MousePressed(MouseButton::Left));
    EXPECT_EQ(input->MousePosition(), Vector2(100, 760));

    input->HandleEvent(MouseMotion(160, 200, true));
    RunFrames(1);
    EXPECT_EQ(touch->Fingers()[0].screenDelta, Vector2(60, 0));

    input->HandleEvent(MouseButtonEvent(false, 160, 200));
    RunFrames(1);
    EXPECT_TRUE(input->MouseReleased(MouseButton::Left));
    // The release ends a drag of 60 pixels to the right, so it reads as Up and then Swipe, with no
    // Tap and no further Update.
    const std::vector<std::string> expected = {"1 Down -1 (100,760)", "1 Update -1 (100,760)", "2 Update -1 (160,760)",
        "3 Up -1 (160,760)", "3 Swipe -1 (160,760) Right"};
    EXPECT_EQ(journal, expected);
}

TEST_F(InputTest, MouseMovesWithoutTheButtonAndOtherButtonsMakeNoFinger)
{
    input->HandleEvent(MouseMotion(10, 20, false));
    input->HandleEvent(MouseButtonEvent(true, 10, 20, SDL_BUTTON_RIGHT));
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    input->HandleEvent(wheel);
    RunFrames(1);
    EXPECT_TRUE(touch->Fingers().empty());
    EXPECT_TRUE(input->MouseHeld(MouseButton::Right));
    EXPECT_FALSE(input->MouseHeld(MouseButton::Left));
    EXPECT_EQ(input->MousePosition(), Vector2(10, 940));
    EXPECT_FLOAT_EQ(input->MouseWheel(), 2);
    // The wheel holds one frame's turning and falls back to 0 without a further event.
    RunFrames(1);
    EXPECT_FLOAT_EQ(input->MouseWheel(), 0);
}

TEST_F(InputTest, MouseIsNoFingerWhenSwitchedOff)
{
    // Replaces the world that SetUp made. The setting belongs to the Touch, so the Input still
    // reads the button.
    Make({540, 960, 1}, Engine::TouchSettings{.mouseAsFinger = false});
    input->HandleEvent(MouseButtonEvent(true, 100, 200));
    RunFrames(1);
    EXPECT_TRUE(touch->Fingers().empty());
    EXPECT_TRUE(input->MouseHeld(MouseButton::Left));
}

TEST_F(InputTest, WindowPointsBecomePixelsOnDenseScreens)
{
    Make({1080, 1920, 2});
    input->HandleEvent(MouseButtonEvent(true, 100, 200));
    RunFrames(1);
    ASSERT_EQ(touch->Fingers().size(), 1u);
    // Both axes are doubled and y is flipped: 100 * 2 = 200 and 1920 - 200 * 2 = 1520.
    EXPECT_EQ(touch->Fingers()[0].screenPosition, Vector2(200, 1520));
}

TEST_F(InputTest, PointsAreMeasuredFromThePlayColumn)
{
    // A 1920 × 1080 window shows an 810 × 1080 column 555 pixels from its left edge.
    Make({810, 1080, 1, 555, 0});
    // The column's offset is taken off x, 655 - 555 = 100, and y is flipped to 1080 - 200 = 880.
    input->HandleEvent(MouseButtonEvent(true, 555 + 100, 200));
    RunFrames(1);
    ASSERT_EQ(touch->Fingers().size(), 1u);
    EXPECT_EQ(touch->Fingers()[0].screenPosition, Vector2(100, 880));
    // Half of the column, not of the window: 810 / 2 = 405 and 1080 / 2 = 540.
    EXPECT_EQ(input->NormalizedToScreenPoint(0.5f, 0.5f), Vector2(405, 540));
}

TEST_F(InputTest, TouchScreenFingersAreRealFingersWithTheirOwnIndices)
{
    // The ids 77 and 91 are SDL's own, while the Touch hands out indices from 0. Positions scale
    // to the screen: 0.25 * 540 = 135 and (1 - 0.75) * 960 = 240.
    input->HandleEvent(FingerEvent(SDL_FINGERDOWN, 77, 0.25f, 0.75f));
    input->HandleEvent(FingerEvent(SDL_FINGERDOWN, 91, 0.5f, 0.5f));
    RunFrames(1);
    ASSERT_EQ(touch->Fingers().size(), 2u);
    EXPECT_EQ(touch->Fingers()[0].index, 0);
    EXPECT_EQ(touch->Fingers()[0].screenPosition, Vector2(135, 240));
    EXPECT_EQ(touch->Fingers()[1].index, 1);
    EXPECT_EQ(touch->Fingers()[1].screenPosition, Vector2(270, 480));

    input->HandleEvent(FingerEvent(SDL_FINGERMOTION, 77, 0.5f, 0.75f));
    input->HandleEvent(FingerEvent(SDL_FINGERUP, 77, 0.5f, 0.75f));
    RunFrames(1);
    EXPECT_TRUE(touch->FindFinger(0)->up);
    EXPECT_EQ(touch->FindFinger(0)->screenPosition, Vector2(270, 240));
    // A lifted finger can still be found in the frame it went up; this further frame drops it and
    // frees index 0.
    RunFrames(1);
    input->HandleEvent(FingerEvent(SDL_FINGERDOWN, 5, 0.1f, 0.1f));
    RunFrames(1);
    ASSERT_EQ(touch->Fingers().size(), 2u);
    // The list is not sorted by index: the new finger comes after the older one, which has index
    // 1.
    EXPECT_EQ(touch->Fingers()[1].index, 0) << "the freed index is taken again";
    EXPECT_EQ(touch->HeldCount(), 2);
}

TEST_F(InputTest, SynthesisedDuplicatesAreIgnored)
{
    // SDL mirrors touches as mouse events and (when asked) the mouse as touches; each real
    // pointer must make one finger only.
    input->HandleEvent(MouseButtonEvent(true, 100, 200, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    input->HandleEvent(MouseMotion(150, 200, true, SDL_TOUCH_MOUSEID));
    input->HandleEvent(FingerEvent(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID));
    RunFrames(1);
    EXPECT_TRUE(touch->Fingers().empty());
    EXPECT_FALSE(input->MouseHeld(MouseButton::Left));
}

TEST_F(InputTest, LosingFocusCancelsFingersWithoutGestures)
{
    RecordEvents();
    input->HandleEvent(MouseButtonEvent(true, 100, 200));
    input->HandleEvent(FingerEvent(SDL_FINGERDOWN, 3, 0.5f, 0.5f));
    RunFrames(1);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    input->HandleEvent(e);
    RunFrames(1);
    EXPECT_EQ(touch->HeldCount(), 0);
    EXPECT_FALSE(input->MouseHeld(MouseButton::Left));
    // Cancelled fingers may still be listed in this frame, but only as lifted and without a tap.
    for (const Finger& f : touch->Fingers()) {
        EXPECT_TRUE(f.up);
        EXPECT_FALSE(f.tap);
    }
    EXPECT_EQ(std::count_if(journal.begin(), journal.end(),
                  [](const std::string& s) { return s.find("Tap") != std::string::npos; }),
        0);
}
