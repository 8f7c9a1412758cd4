#pragma once
// The portrait play column of a window. The column keeps a shape no wider than 3:4 (the widest
// the courses allow): a wider window gets a 3:4 column centred, full height, with a frame beside
// it; a narrower or taller one is all column (the camera keeps the course's width, so a taller
// column shows more sky). The renderer draws the world and the interface into the column, and
// pointers are measured from it; Screen reports its size.

#include "engine/math.h"

namespace Engine {

struct PlayColumn {
    // The widest column, width : height.
    static constexpr float WIDEST = 3.0f / 4.0f;
    // The column of a window of `window` pixels: x, y from the window's top-left corner, y down,
    // in whole pixels.
    static Rect Of(Vector2 window);
};

}  // namespace Engine
