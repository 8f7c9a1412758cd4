/*
 * Turns one boolean into opposite states for each off/on pair; a node that is not set is skipped.
 */
#include "ui/toggle_sprite.h"

namespace UI {

void ToggleSprite::OnValueChanged(bool state)
{
    if (Engine::GameObject* off = _off.Get()) off->SetActive(!state);
    if (Engine::GameObject* on = _on.Get()) on->SetActive(state);
    if (Engine::GameObject* off = _offIcon.Get()) off->SetActive(!state);
    if (Engine::GameObject* on = _onIcon.Get()) on->SetActive(state);
}

}  // namespace UI
