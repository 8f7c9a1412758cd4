/*
 * Gives the listed nodes the opposite of the component's own enabled state, skipping nodes that no
 * longer exist.
 */
#include "ui/objects_toggle.h"

namespace UI {

void ObjectsToggle::Show(bool shown)
{
    for (const auto& ref : ToggleObjects)
        if (Engine::GameObject* object = ref.Get()) object->SetActive(shown);
}

void ObjectsToggle::OnEnable() { Show(false); }
void ObjectsToggle::OnDisable() { Show(true); }

}  // namespace UI
