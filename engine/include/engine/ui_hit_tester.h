#pragma once
// The interface's pointer-hit tester, one per canvas (on the canvas's node). It finds what a
// pointer is over: the topmost picture with `raycastTarget`, searching canvases from the highest
// sorting order down and each canvas backwards through its drawing order, skipping what lies
// below groups that do not block raycasts, outside masks, or on inactive nodes. A switched-off
// tester (its component disabled) leaves its canvas deaf to pointers.
//
// The hit tester routes the fingers of the touch library (Touch::Current) to the interface's
// controls: it listens as soon as a tester is enabled, and tells the touch library which fingers
// started over the interface (Finger::startedOverGui). Tests and tools may feed pointers through
// PointerDown / PointerMove / PointerUp instead (same screen pixels, y up).

#include "engine/component.h"
#include "engine/math.h"
#include "engine/ui_pointer.h"

#include <vector>

namespace Engine {

class Graphic;

class UiHitTester final : public Component {
public:
    // Drag threshold in screen pixels of a 540-wide screen.
    static constexpr float DRAG_THRESHOLD = 10;

    // The topmost hit picture over a screen point, or null.
    static Graphic* Raycast(Vector2 screenPoint);
    // True when an enabled interface picture is under the point.
    static bool IsPointerOverGui(Vector2 screenPoint);
    // The handler a press on the point goes to, or null.
    static IUiPointerHandler* HandlerAt(Vector2 screenPoint);

    static void PointerDown(int id, Vector2 screenPoint);
    static void PointerMove(int id, Vector2 screenPoint);
    static void PointerUp(int id, Vector2 screenPoint);
    // Presses and lifts at once: a tap.
    static void Tap(Vector2 screenPoint, int id = 0);
    // Forgets every pointer in flight (a new world, a test's end).
    static void Reset();
    // Listens to the current touch library if not already (done by enabling a tester).
    static void ConnectTouch();

    void OnEnable() override;
};

}  // namespace Engine
