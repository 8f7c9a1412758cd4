#pragma once
// An on/off control: a click flips it and raises `onValueChanged` with the new state. `graphic`
// (a node, optional) is shown exactly while it is on.

#include "engine/game_object.h"
#include "engine/selectable.h"
#include "engine/ui_event.h"

namespace Engine {

class Toggle : public Selectable {
public:
    UiEvent<bool> onValueChanged;
    WeakRef<GameObject> graphic;

    bool IsOn() const { return _isOn; }
    // Raises onValueChanged when the state changes.
    void SetIsOn(bool on);
    // Changes the state without raising onValueChanged.
    void SetIsOnWithoutNotify(bool on);

    void OnPointerClick(const UiPointer& pointer) override;
    void Awake() override;

private:
    void UpdateGraphic();
    bool _isOn = false;
};

}  // namespace Engine
