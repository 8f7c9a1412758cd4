/*
 * Holds an on/off state that a click flips, shows it by activating a graphic's object, and
 * notifies listeners only when SetIsOn really changes it.
 */
#include "engine/toggle.h"

namespace Engine {

void Toggle::Awake() { UpdateGraphic(); }

void Toggle::SetIsOn(bool on)
{
    if (_isOn == on) return;
    _isOn = on;
    UpdateGraphic();
    onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on)
{
    _isOn = on;
    UpdateGraphic();
}

void Toggle::OnPointerClick(const UiPointer&)
{
    if (IsInteractable()) SetIsOn(!_isOn);
}

void Toggle::UpdateGraphic()
{
    if (GameObject* g = graphic.Get()) g->SetActive(_isOn);
}

}  // namespace Engine
