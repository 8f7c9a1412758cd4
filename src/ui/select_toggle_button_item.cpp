/*
 * Forwards a click to OnSelect, if one is set, and swaps two nodes for the look. Clicking leaves
 * the look alone; that takes SetEnabled or SetDisabled.
 */
#include "ui/select_toggle_button_item.h"

namespace UI {

void SelectToggleButtonItem::OnToggleButtonClick()
{
    if (OnSelect) OnSelect();
}

void SelectToggleButtonItem::SetEnabled()
{
    if (Engine::GameObject* on = enabledState.Get()) on->SetActive(true);
    if (Engine::GameObject* off = disabledState.Get()) off->SetActive(false);
}

void SelectToggleButtonItem::SetDisabled()
{
    if (Engine::GameObject* on = enabledState.Get()) on->SetActive(false);
    if (Engine::GameObject* off = disabledState.Get()) off->SetActive(true);
}

}  // namespace UI
