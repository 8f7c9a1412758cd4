#pragma once
// A clickable control: a click (press and lift over it) raises `onClick` when it is usable.

#include "engine/selectable.h"
#include "engine/ui_event.h"

namespace Engine {

class Button final : public Selectable {
public:
    UiEvent<> onClick;

    void OnPointerClick(const UiPointer& pointer) override;
    // Raises onClick as a click would (when usable); for keyboard shortcuts and tools.
    void Click();
};

}  // namespace Engine
