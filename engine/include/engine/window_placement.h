#pragma once
// Where the game's window opens and how small it may get: a desktop window that fits the
// display's usable area (the part no task bar or panel covers), wholly on screen with its title
// bar reachable, and never smaller than the size every view stays usable at.

#include "engine/math.h"

namespace Engine {

struct WindowPlacement {
    // The smallest window, in window points.
    static constexpr int MINIMUM_WIDTH = 360;
    static constexpr int MINIMUM_HEIGHT = 640;
    // Room kept above the window for its title bar when the window manager's is not known yet.
    static constexpr int TITLE_BAR = 32;

    // The first window for a requested size on a display whose usable area is `usable` (x, y,
    // width, height in points, y down): the requested shape scaled down where it does not fit
    // (never below the minimum, never up), centred in the usable area below `titleBar` points
    // of decoration.
    static Rect FirstWindow(Vector2 requested, Rect usable, int titleBar = TITLE_BAR);
};

}  // namespace Engine
