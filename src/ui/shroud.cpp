/*
 * Runs the dimming layer from fade-in to its own destruction. Initialize links the dialog
 * controller, Show and Hide step the colour frame by frame, and OnTap passes a tap on only while
 * `_isInteractable` is set, which both routines clear at their start.
 */
#include "ui/shroud.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/time.h"

namespace UI {

void Shroud::Awake()
{
    if (Engine::Button* b = button.Get())
        b->onClick.AddListener([self = Engine::WeakRef<Shroud>(this)] {
            if (self) self->OnTap();
        });
}

Shroud* Shroud::Initialize(IDialogController* linkedController)
{
    _linkedController = linkedController;
    return this;
}

void Shroud::SetImageColor(Engine::Color color)
{
    if (Engine::Image* image = shroudImage.Get()) image->color = color;
}

Engine::Routine Shroud::Show(float duration)
{
    Engine::WeakRef<Shroud> self = this;
    _isInteractable = false;
    if (Engine::Image* image = shroudImage.Get()) image->SetEnabled(true);
    if (Engine::CanvasGroup* group = shroudGroup.Get()) {
        // Raycasts are blocked before the first fade step, while OnTap still ignores the tap.
        group->interactable = true;
        group->blocksRaycasts = true;
    }
    if (duration > 0) {
        for (float t = 0; t < duration;) {
            SetImageColor(Engine::Color::Lerp(Engine::Color::Clear(), shroudColor, t / duration));
            t += Engine::Time::UnscaledDeltaTime();
            co_await Engine::NextFrame{};
            // The shroud may be destroyed while the routine is suspended, so the weak reference is
            // tested before members are touched again.
            if (!self) co_return;
        }
    }
    // The loop ends without drawing the full colour; this sets it, and also covers a zero
    // duration.
    SetImageColor(shroudColor);
    _isInteractable = true;
    IsAnimating = false;
}

Engine::Routine Shroud::Hide(float duration)
{
    Engine::WeakRef<Shroud> self = this;
    _isInteractable = false;
    if (duration > 0) {
        Engine::Color start = shroudColor;
        for (float t = 0; t < duration;) {
            SetImageColor(Engine::Color::Lerp(start, Engine::Color::Clear(), t / duration));
            t += Engine::Time::UnscaledDeltaTime();
            co_await Engine::NextFrame{};
            if (!self) co_return;
        }
    }
    // Listeners receive the pointer, so they are called before the node is destroyed.
    onClosed.Invoke(this);
    Destroy();
}

void Shroud::Destroy() { Engine::GameObject::Destroy(&GetGameObject()); }

void Shroud::OnTap()
{
    if (!_isInteractable) return;
    if (_linkedController)
        _linkedController->OnShroudClicked();
    else
        Engine::Log::Error("The Shroud item does not have a dialog controller linked");
}

}  // namespace UI
