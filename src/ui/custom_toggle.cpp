/*
 * Sets the toggle silently, then passes the value to the node's sprite directly.
 */
#include "ui/custom_toggle.h"

namespace UI {

void CustomToggle::SetIsOnWithoutNotify(bool value)
{
    Engine::Toggle::SetIsOnWithoutNotify(value);
    // Remembers a lookup that found nothing too, so it runs once per toggle.
    if (!_looked) {
        _toggleSprite = GetComponent<ToggleSprite>();
        _looked = true;
    }
    if (ToggleSprite* sprite = _toggleSprite.Get()) sprite->OnValueChanged(value);
}

}  // namespace UI
