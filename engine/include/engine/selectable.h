#pragma once
// The base of the interface's controls (buttons, toggles, sliders): whether it can be used, and
// its pressed look. While pressed, `targetGraphic` shows `pressedPicture` (when set) instead of
// `normalPicture`, and the node's children move down by `pressedOffset` canvas units, as if the
// face sank.
//
// A control is usable when `interactable`, enabled on an active node, and every transparency
// group above it is interactable. An unusable control still catches the pointer (it is a
// picture like any other) but does nothing with it.

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui_pointer.h"

#include <string>

namespace Engine {

class Image;

class Selectable : public Component, public IUiPointerHandler {
public:
    bool interactable = true;
    WeakRef<Image> targetGraphic;
    std::string normalPicture;
    std::string pressedPicture;
    float pressedOffset = 0;

    bool IsInteractable() const;
    bool IsPressed() const { return _pressed; }

    void OnPointerDown(const UiPointer& pointer) override;
    void OnPointerUp(const UiPointer& pointer) override;
    void OnDisable() override;

protected:
    void SetPressed(bool pressed);

private:
    bool _pressed = false;
};

}  // namespace Engine
