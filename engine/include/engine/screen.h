#pragma once
// The screen the interface lays itself out on: its size in pixels and its safe area (the part no
// camera notch, rounded corner or home indicator covers).
//
// The size is the renderer's target when there is one, else the runtime's drawable, else
// 540 × 960. The safe area is the whole screen unless a notch is simulated (the harness's
// --simulate-notch, or SetSimulatedNotch): then the top 34 and bottom 24 pixels of a 540-wide
// screen (scaled with the width) are taken, as on a phone with a camera notch.
//
// Unlike the fingers' screen points, the safe area is measured from the TOP-left corner, y down,
// the way phones report their cut-outs: y is the top inset, y + height is where the bottom inset
// starts.

#include "engine/math.h"

#include <optional>

namespace Engine {

class Screen {
public:
    static constexpr float NOTCH_TOP = 34; // pixels of a 540-wide screen
    static constexpr float NOTCH_BOTTOM = 24; // the home indicator
    static constexpr const char* NOTCH_PICTURE = "ui/notch_overlay";

    static int width();
    static int height();
    // x, y, width, height in pixels, measured from the top-left corner.
    static Rect safeArea();

    // Tests and tools: a fixed size instead of the renderer's, and the notch on or off instead of
    // the harness flag. nullopt returns to the default.
    static void SetSizeOverride(std::optional<Vector2> size);
    static void SetSimulatedNotch(std::optional<bool> simulate);
    static bool simulatesNotch();
};

} // namespace Engine
