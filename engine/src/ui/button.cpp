/*
 * Turns a pointer click into onClick, but only while the button is interactable.
 */
#include "engine/button.h"

namespace Engine {

void Button::OnPointerClick(const UiPointer&) { Click(); }

void Button::Click()
{
    if (IsInteractable()) onClick.Invoke();
}

}  // namespace Engine
