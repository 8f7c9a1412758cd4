#pragma once
// What interface controls receive from the pointer-hit tester: one pointer (a finger or the
// mouse) in screen pixels (y up), and the handler interface a control implements.
//
// A press goes to the first handler found from the hit picture's node up through its parents.
// When the pointer then moves far enough to count as a drag, the first handler up the chain that
// wants drags gets it; if that is not the pressed one, the press is released without a click.
// Lifting over the same handler that was pressed is a click.

#include "engine/math.h"

namespace Engine {

struct UiPointer {
    int id = 0;             // the finger's index (the mouse is -1)
    Vector2 position;       // screen pixels, y up
    Vector2 pressPosition;  // where it went down
    Vector2 delta;          // moved since the last event
};

class IUiPointerHandler {
public:
    virtual ~IUiPointerHandler() = default;
    virtual void OnPointerDown(const UiPointer& /*pointer*/) { }
    virtual void OnPointerUp(const UiPointer& /*pointer*/) { }
    virtual void OnPointerClick(const UiPointer& /*pointer*/) { }
    // Drags: asked at the drag's start.
    virtual bool WantsDrag() const { return false; }
    virtual void OnBeginDrag(const UiPointer& /*pointer*/) { }
    virtual void OnDrag(const UiPointer& /*pointer*/) { }
    virtual void OnEndDrag(const UiPointer& /*pointer*/) { }
};

}  // namespace Engine
