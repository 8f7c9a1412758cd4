#pragma once
// One finger on the screen, as the touch library reports it for the current frame.
//
// Positions are screen points: pixels of the drawable, origin at the bottom-left corner, y up
// (the camera's screen-point convention; Camera::ScreenToWorldPoint takes them as they are).
// Times are unscaled seconds, so gestures work the same while the game is paused.

#include "engine/math.h"

#include <string_view>

namespace Engine {

enum class SwipeDirection { None, Left, Right, Up, Down };

// "None", "Left", "Right", "Up", "Down".
std::string_view SwipeDirectionName(SwipeDirection direction);

struct Finger {
    // The mouse's left button acts as this finger on the desktop.
    static constexpr int MOUSE_INDEX = -1;
    // Owners of a press (Touch's press layers): the game world, when nothing above took it, and
    // the interface's hit tester. Other layers get ids from Touch::AddPressLayer.
    static constexpr int WORLD = 0;
    static constexpr int INTERFACE = 1;

    // Real fingers take the smallest index not in use (0 for the first finger); injected fingers
    // keep the index they were given; the mouse is MOUSE_INDEX.
    int index = 0;
    Vector2 screenPosition;       // where it is now
    Vector2 startScreenPosition;  // where it touched down
    Vector2 lastScreenPosition;   // where it was at the end of the previous frame
    Vector2 screenDelta;          // screenPosition − lastScreenPosition
    float age = 0;                // seconds since it touched down (0 in its first frame)
    float maxTravel = 0;          // farthest it has been from the start, in pixels

    bool down = false;            // touched down during this frame
    bool up = false;              // lifted during this frame (it is still listed for this frame)
    bool held = false;            // on the screen at the end of this frame
    bool tap = false;             // this frame's lift counted as a tap
    bool cancelled = false;       // this frame's lift was no player's (focus lost): it presses nothing
    bool startedOverGui = false;  // the interface's hit test claimed its touch-down point
    int owner = WORLD;            // the press layer that took its touch-down, until it lifts

    SwipeDirection swipe = SwipeDirection::None;  // this frame's lift counted as a swipe that way
    Vector2 swipeScreenDelta;                     // at the lift: screenPosition − startScreenPosition

    bool IsMouse() const { return index == MOUSE_INDEX; }
    // Nothing above the game world took the press: it may steer the game.
    bool ReachesWorld() const { return owner == WORLD; }
};

}  // namespace Engine
