/*
 * Gives the view on top a keyboard and gamepad focus. Update runs the frame: it registers the
 * pad's handler, drops a focus that belongs to an earlier view, turns key presses into moves and
 * places the ring. Pad and keys both end in Move, which collects the controls afresh, so the focus
 * is kept as a weak reference and looked up again, not as an index that could go stale. A press
 * goes back through the engine's input queue as a pointer tap.
 */
#include "ui/view_focus.h"

#include "core/services/i_dialogs_service.h"
#include "core/views/i_dialog_controller.h"

#include "engine/input.h"

#include <algorithm>
#include <cmath>

namespace UI {

namespace {
// Controls whose centres are this close in height read as one row.
constexpr float ROW_TOLERANCE = 12;
}  // namespace

void ViewFocus::DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const
{
    DIBehaviour::DeclareInjections(inject);
    inject.Field(&ViewFocus::_dialogsService);
}

// The dialog is reached through its interface, so it is cross-cast to a component before its
// children can be searched. With no dialog the cast of null gives null and the list is empty,
// which Move reports as false.
std::vector<Engine::Selectable*> ViewFocus::Controls() const
{
    std::vector<Engine::Selectable*> controls;
    IDialogController* view = _dialogsService ? _dialogsService->GetLastDialog() : nullptr;
    auto* component = dynamic_cast<Engine::Component*>(view);
    if (!component) return controls;
    for (Engine::Selectable* s : component->GetGameObject().GetComponentsInChildren<Engine::Selectable>())
        if (s->IsInteractable() && s->GetComponent<Engine::RectTransform>()) controls.push_back(s);
    auto centre
        = [](const Engine::Selectable* s) { return s->GetComponent<Engine::RectTransform>()->CanvasRect().Center(); };
    std::stable_sort(controls.begin(), controls.end(), [&](const Engine::Selectable* a, const Engine::Selectable* b) {
        Engine::Vector2 pa = centre(a), pb = centre(b);
        // Canvas y grows upward, so the control with the greater y is the higher one and comes
        // first.
        if (std::fabs(pa.y - pb.y) > ROW_TOLERANCE) return pa.y > pb.y;
        return pa.x < pb.x;
    });
    return controls;
}

bool ViewFocus::Move(Engine::FocusMove move)
{
    const IDialogController* view = _dialogsService ? _dialogsService->GetLastDialog() : nullptr;
    // The pad may call in before Update has noticed a new view, so the check is made here too. The
    // stored view pointer is compared and tested for null but not dereferenced, so it may outlive
    // the view.
    if (view != _view) {
        _view = view;
        _focused = nullptr;
    }
    std::vector<Engine::Selectable*> controls = Controls();
    if (controls.empty()) return false;
    auto it = std::find(controls.begin(), controls.end(), _focused.Get());
    if (it == controls.end()) {
        // Nothing focused yet (or the focused control went away): any move focuses the first.
        _focused = controls.front();
        PlaceRing();
        return true;
    }
    auto index = static_cast<long>(it - controls.begin());
    auto count = static_cast<long>(controls.size());
    switch (move) {
    case Engine::FocusMove::Press:
        Press(**it);
        return true;
    case Engine::FocusMove::Next:
    case Engine::FocusMove::Down:
    case Engine::FocusMove::Right:
        // Wraps from the last control to the first: with 3 controls, index 2 gives (2 + 1) % 3 =
        // 0.
        index = (index + 1) % count;
        break;
    case Engine::FocusMove::Previous:
    case Engine::FocusMove::Up:
    case Engine::FocusMove::Left:
        // Adding the count first keeps the remainder from going negative: with 3 controls, index 0
        // gives (0 + 3 - 1) % 3 = 2, where -1 % 3 would stay -1.
        index = (index + count - 1) % count;
        break;
    }
    _focused = controls[static_cast<std::size_t>(index)];
    PlaceRing();
    return true;
}

// Queues a Down and an Up at one point under one pointer id, so they read as a single tap. The
// point comes from the screen rectangle, while sorting and the ring use canvas units.
void ViewFocus::Press(Engine::Selectable& control)
{
    if (!Engine::Input::HasCurrent()) return;
    Engine::Input& input = Engine::Input::Current();
    Engine::Vector2 at = control.GetComponent<Engine::RectTransform>()->ScreenRect().Center();
    input.QueuePointerEvent({.source = Engine::PointerSource::Injected,
        .id = Engine::Gamepads::GAMEPAD_FINGER,
        .phase = Engine::PointerPhase::Down,
        .position = at});
    input.QueuePointerEvent({.source = Engine::PointerSource::Injected,
        .id = Engine::Gamepads::GAMEPAD_FINGER,
        .phase = Engine::PointerPhase::Up,
        .position = at});
}

void ViewFocus::PlaceRing()
{
    Engine::RectTransform* r = ring.Get();
    if (!r) return;
    Engine::Selectable* focused = _focused.Get();
    bool show = focused && focused->IsInteractable();
    if (r->GetGameObject().ActiveSelf() != show) r->GetGameObject().SetActive(show);
    if (!show) return;
    Engine::Rect target = focused->GetComponent<Engine::RectTransform>()->CanvasRect();
    // With both anchors at the parent's corner and the pivot in the middle, the anchored position
    // is the ring's centre. A 200 × 60 control with a margin of 10 gets a 220 × 80 ring.
    r->anchorMin = r->anchorMax = {0, 0};
    r->pivot = {0.5f, 0.5f};
    r->anchoredPosition = target.Center();
    r->sizeDelta = {target.width + 2 * ringMargin, target.height + 2 * ringMargin};
}

void ViewFocus::Update()
{
    if (Engine::Gamepads::HasCurrent()) {
        Engine::WeakRef<ViewFocus> self(this);
        // Set again each frame, so a pad service that appears later still gets the handler. The
        // weak reference makes a handler that outlives this object answer false.
        Engine::Gamepads::Current().SetFocusHandler([self](Engine::FocusMove move) { return self && self->Move(move); });
    }
    // A view that closed or was replaced takes its focus with it.
    const IDialogController* view = _dialogsService ? _dialogsService->GetLastDialog() : nullptr;
    if (view != _view) {
        _view = view;
        _focused = nullptr;
    }
    if (Engine::Input::HasCurrent() && _view) {
        const Engine::Input& input = Engine::Input::Current();
        bool shift = input.KeyHeld(Engine::Key::LeftShift) || input.KeyHeld(Engine::Key::RightShift);
        if (input.KeyPressed(Engine::Key::Tab)) Move(shift ? Engine::FocusMove::Previous : Engine::FocusMove::Next);
        if (input.KeyPressed(Engine::Key::Down)) Move(Engine::FocusMove::Down);
        if (input.KeyPressed(Engine::Key::Up)) Move(Engine::FocusMove::Up);
        if (input.KeyPressed(Engine::Key::Right)) Move(Engine::FocusMove::Right);
        if (input.KeyPressed(Engine::Key::Left)) Move(Engine::FocusMove::Left);
        // Space needs an existing focus, because Move with Press and nothing focused would focus
        // the first control.
        if (input.KeyPressed(Engine::Key::Space) && _focused) Move(Engine::FocusMove::Press);
    }
    // Done each frame, even without a move, so the ring follows a control that moves or resizes
    // and hides when it stops being interactable.
    PlaceRing();
}

void ViewFocus::OnDestroy()
{
    if (Engine::Gamepads::HasCurrent()) Engine::Gamepads::Current().ClearFocusHandler();
    DIBehaviour::OnDestroy();
}

}  // namespace UI
