#pragma once
// The screen the game lays itself out on: the play column, its size in pixels and its safe area
// (the part no camera notch, rounded corner or home indicator covers).
//
// The game is portrait. Its play column keeps a shape between 9:21 (tall phones) and 3:4 (the
// widest the courses allow): a window wider than 3:4 shows a 3:4 column centred with a frame
// beside it; a narrower window is all column (a window taller than 9:21 shows more sky, as the
// camera keeps the course's width). Width(), Height() and SafeArea() are the column's: the
// camera, the interface and the pointers all live in it. The window's own size is
// WindowWidth() × WindowHeight(), and Column() says where the column sits in it.
//
// The window size is the renderer's target when there is one, else the runtime's drawable,
// else 540 × 960. The safe area is the whole column unless a notch is simulated (the harness's
// --notch, or SetSimulatedNotch): then the top 34 and bottom 24 pixels of a 540-wide column
// (scaled with the column's width) are taken, as on a phone with a camera notch.
//
// Unlike the fingers' screen points, the safe area and Column() are measured from the TOP-left
// corner, y down, the way phones report their cut-outs: y is the top inset, y + height is where
// the bottom inset starts.

#include "engine/math.h"

#include <optional>

namespace Engine {

class Screen {
public:
    static constexpr float NOTCH_TOP = 34;     // pixels of a 540-wide screen
    static constexpr float NOTCH_BOTTOM = 24;  // the home indicator
    static constexpr const char* NOTCH_PICTURE = "ui/notch_overlay";
    // The play column's size in pixels.
    static int Width();
    static int Height();
    // x, y, width, height in pixels of the column, measured from its top-left corner.
    static Rect SafeArea();

    // The whole window (or offscreen target) in pixels.
    static int WindowWidth();
    static int WindowHeight();
    // Where the play column sits in the window: x, y from the window's top-left corner, whole
    // pixels.
    static Rect Column();
    // The play column of a window of `window` pixels (PlayColumn::Of).
    static Rect ColumnOf(Vector2 window);

    // Tests and tools: a fixed window size instead of the renderer's, and the notch on or off
    // instead of the harness flag. nullopt returns to the default.
    static void SetSizeOverride(std::optional<Vector2> size);
    static void SetSimulatedNotch(std::optional<bool> simulate);
    static bool SimulatesNotch();
};

}  // namespace Engine
