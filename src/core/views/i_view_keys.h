#pragma once
// What the dialogs service knows of the keys a view answers: Escape (and the phone's Back key)
// presses its back or close control, Enter only a safe forward one; either may do nothing.

namespace UI {

class IViewKeys {
public:
    virtual ~IViewKeys() = default;

    virtual void PressBack() = 0;
    virtual void PressEnter() = 0;
};

}  // namespace UI
