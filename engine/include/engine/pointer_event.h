#pragma once
// One raw pointer report on its way from the event pump (or an injection) to the touch library:
// a mouse's left button, a real finger of the touch screen, or a finger driven by code.
//
// Positions are screen points: pixels of the drawable, origin at the bottom-left corner, y up
// (the camera's screen-point convention).

#include "engine/math.h"

#include <cstdint>

namespace Engine {

enum class PointerSource {
    Mouse,     // the left mouse button; `id` is 0
    Touch,     // a finger of the touch screen; `id` is SDL's finger id
    Injected,  // a finger driven by code (tests, scripts, the bot); `id` is the finger's index
};

enum class PointerPhase {
    Down,
    Move,
    Up,
    Cancel,  // the pointer is gone without a gesture (focus lost, input switched off)
};

struct PointerEvent {
    PointerSource source = PointerSource::Injected;
    std::int64_t id = 0;
    PointerPhase phase = PointerPhase::Down;
    Vector2 position;
};

}  // namespace Engine
