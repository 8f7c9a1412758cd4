/*
 * Keeps the pressed look of a control: a press on an interactable one swaps its picture and shifts
 * its children, and a lift or being disabled ends the press.
 */
#include "engine/selectable.h"

#include "engine/canvas_group.h"
#include "engine/game_object.h"
#include "engine/image.h"
#include "engine/rect_transform.h"

namespace Engine {

bool Selectable::IsInteractable() const
{
    return interactable && IsActiveAndEnabled() && !IsDestroyed() && CanvasGroup::InteractableOf(GetGameObject());
}

void Selectable::SetPressed(bool pressed)
{
    // The shift below is relative, so a repeated call with the same state must stop here or the
    // children would drift.
    if (_pressed == pressed) return;
    _pressed = pressed;
    if (Image* image = targetGraphic.Get()) {
        const std::string& look = pressed ? pressedPicture : normalPicture;
        if (!look.empty()) image->picture = look;
    }
    if (pressedOffset != 0) {
        float shift = pressed ? -pressedOffset : pressedOffset;
        for (const auto& child : GetGameObject().Children())
            if (auto* rect = child->GetComponent<RectTransform>()) rect->anchoredPosition.y += shift;
    }
}

void Selectable::OnPointerDown(const UiPointer&)
{
    if (IsInteractable()) SetPressed(true);
}

void Selectable::OnPointerUp(const UiPointer&) { SetPressed(false); }

void Selectable::OnDisable() { SetPressed(false); }

}  // namespace Engine
