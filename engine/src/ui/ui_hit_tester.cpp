/*
 * Finds the interface element under a point and turns finger events into presses, drags and clicks
 * for pointer handlers. ConnectTouch subscribes to the touch library, whose events feed
 * PointerDown, PointerMove and PointerUp; these keep one PointerState per finger in g_pointers
 * from press to lift. A point goes through Raycast to a graphic, and from there up the parents to
 * the first component that handles pointers. Moves and lifts for an id without a recorded press
 * are ignored.
 */
#include "engine/ui_hit_tester.h"

#include "engine/canvas.h"
#include "engine/canvas_group.h"
#include "engine/game_object.h"
#include "engine/graphic.h"
#include "engine/log.h"
#include "engine/rect_mask.h"
#include "engine/rect_transform.h"
#include "engine/screen.h"
#include "engine/touch.h"

#include <algorithm>
#include <map>
#include <memory>

namespace Engine {
namespace {

struct PointerState {
    UiPointer pointer;
    WeakRef<Component> pressed;   // the handler the press went to
    WeakRef<Component> dragging;  // the handler of the drag, once it started
    bool dragStarted = false;
    bool clickEligible = true;
};

std::map<int, PointerState> g_pointers;
// Alive while the touch library we listen to is: the handlers own it.
std::weak_ptr<int> g_touchToken;
InputSubscription g_down, g_update, g_up;

IUiPointerHandler* AsHandler(Component* c) { return c ? dynamic_cast<IUiPointerHandler*>(c) : nullptr; }

// The canvas's tester is switched on (a canvas without one hears nothing).
bool CanvasListens(const Canvas& canvas)
{
    auto* tester = canvas.GetComponent<UiHitTester>();
    return tester && tester->Enabled();
}

// Searches depth first for a graphic at the point, given in canvas units. Later siblings win over
// earlier ones and children over their parent's own graphics. A child is searched even where it
// sticks out of its parent, unless a RectMask cuts it off.
Graphic* HitNode(const GameObject& object, const UiFrame& frame, Vector2 point)
{
    if (!object.ActiveInHierarchy() || object.IsDestroyed()) return nullptr;
    // A group that lets rays through hides its whole subtree from the search, not just its own
    // graphics.
    if (auto* group = object.GetComponent<CanvasGroup>(); group && group->Enabled() && !group->blocksRaycasts)
        return nullptr;
    if (auto* mask = object.GetComponent<RectMask>(); mask && mask->Enabled() && !frame.rect.Contains(point))
        return nullptr;
    const auto& children = object.Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const GameObject& child = **it;
        if (!child.ActiveSelf()) continue;
        UiFrame childFrame
            = RectTransform::ChildFrame(frame, child.GetComponent<RectTransform>(), child.GetTransform().LocalScale());
        if (Graphic* hit = HitNode(child, childFrame, point)) return hit;
    }
    const auto& components = object.Components();
    for (auto it = components.rbegin(); it != components.rend(); ++it) {
        auto* graphic = dynamic_cast<Graphic*>(it->get());
        if (graphic && graphic->Enabled() && !graphic->IsDestroyed() && graphic->raycastTarget
            && frame.rect.Contains(point))
            return graphic;
    }
    return nullptr;
}

// Climbs from the graphic, so a hit on a child reaches the handler on its parent. Returns null
// when nothing was hit or no ancestor handles pointers.
Component* PressHandlerFrom(Graphic* hit)
{
    for (GameObject* o = hit ? &hit->GetGameObject() : nullptr; o; o = o->ParentObject())
        for (const auto& c : o->Components())
            if (AsHandler(c.get()) && c->Enabled() && !c->IsDestroyed()) return c.get();
    return nullptr;
}

Component* DragHandlerFrom(Component* start)
{
    for (GameObject* o = start ? &start->GetGameObject() : nullptr; o; o = o->ParentObject())
        for (const auto& c : o->Components())
            if (auto* h = AsHandler(c.get()); h && c->Enabled() && !c->IsDestroyed() && h->WantsDrag()) return c.get();
    return nullptr;
}

// A pointer whose lift never came (focus lost): its press and drag end, and nothing is clicked.
void CancelPointer(int id)
{
    auto it = g_pointers.find(id);
    if (it == g_pointers.end()) return;
    PointerState state = it->second;
    // Copied and erased before the handlers run, so a handler that starts or ends pointers finds
    // this one gone.
    g_pointers.erase(it);
    if (auto* pressed = AsHandler(state.pressed.Get())) pressed->OnPointerUp(state.pointer);
    if (state.dragStarted)
        if (auto* dragger = AsHandler(state.dragging.Get())) dragger->OnEndDrag(state.pointer);
}

}  // namespace

Graphic* UiHitTester::Raycast(Vector2 screenPoint)
{
    std::vector<Canvas*> canvases = Canvas::Active();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas& canvas = **it;
        if (!CanvasListens(canvas)) continue;
        float s = canvas.ScaleFactor();
        Vector2 size = canvas.size();
        // Dividing by the scale factor takes the point from screen to canvas units, in which the
        // frames are measured.
        if (Graphic* hit = HitNode(canvas.GetGameObject(), {{0, 0, size.x, size.y}, {1, 1}, size}, screenPoint / s))
            return hit;
    }
    return nullptr;
}

bool UiHitTester::IsPointerOverGui(Vector2 screenPoint) { return Raycast(screenPoint) != nullptr; }

IUiPointerHandler* UiHitTester::HandlerAt(Vector2 screenPoint)
{
    return AsHandler(PressHandlerFrom(Raycast(screenPoint)));
}

void UiHitTester::PointerDown(int id, Vector2 screenPoint)
{
    PointerState state;
    state.pointer = {id, screenPoint, screenPoint, {}};
    Component* handler = PressHandlerFrom(Raycast(screenPoint));
    state.pressed = handler;
    g_pointers[id] = state;
    if (handler) AsHandler(handler)->OnPointerDown(state.pointer);
}

void UiHitTester::PointerMove(int id, Vector2 screenPoint)
{
    auto it = g_pointers.find(id);
    if (it == g_pointers.end()) return;
    PointerState& state = it->second;
    state.pointer.delta = screenPoint - state.pointer.position;
    state.pointer.position = screenPoint;
    if (!state.dragStarted) {
        // Small movements count as part of a tap; the limit grows with the screen, doubling from
        // 540 to 1080 wide.
        float threshold = DRAG_THRESHOLD * static_cast<float>(Screen::Width()) / 540.0f;
        if (Vector2::Distance(screenPoint, state.pointer.pressPosition) < threshold) return;
        state.dragStarted = true;
        // The drag goes to the first handler that wants drags, from where the press landed.
        Component* start = state.pressed.Get();
        // The pressed handler may be gone by now, or none was hit; the press point is then tried
        // again.
        if (!start) start = PressHandlerFrom(Raycast(state.pointer.pressPosition));
        Component* dragger = DragHandlerFrom(start);
        state.dragging = dragger;
        // The drag belongs to another handler, such as one on a parent of the pressed one: the
        // pressed one is released now and no click follows.
        if (dragger && dragger != state.pressed.Get()) {
            if (auto* pressed = AsHandler(state.pressed.Get())) pressed->OnPointerUp(state.pointer);
            state.pressed.Reset();
            state.clickEligible = false;
        }
        if (dragger) AsHandler(dragger)->OnBeginDrag(state.pointer);
    }
    if (auto* dragger = AsHandler(state.dragging.Get())) dragger->OnDrag(state.pointer);
}

void UiHitTester::PointerUp(int id, Vector2 screenPoint)
{
    auto it = g_pointers.find(id);
    if (it == g_pointers.end()) return;
    // The lift may lie beyond the last move, so it is run as a move first; that can still start a
    // drag and rule out the click.
    PointerMove(id, screenPoint);
    PointerState state = it->second;
    g_pointers.erase(id);
    state.pointer.position = screenPoint;
    if (auto* pressed = AsHandler(state.pressed.Get())) {
        pressed->OnPointerUp(state.pointer);
        // A click needs the lift to land on the handler that took the press; sliding off before
        // lifting only releases it.
        if (state.clickEligible && PressHandlerFrom(Raycast(screenPoint)) == state.pressed.Get())
            pressed->OnPointerClick(state.pointer);
    }
    if (state.dragStarted)
        if (auto* dragger = AsHandler(state.dragging.Get())) dragger->OnEndDrag(state.pointer);
}

void UiHitTester::Tap(Vector2 screenPoint, int id)
{
    PointerDown(id, screenPoint);
    PointerUp(id, screenPoint);
}

void UiHitTester::Reset()
{
    g_pointers.clear();
    g_down.Reset();
    g_update.Reset();
    g_up.Reset();
    // With the token gone, the next ConnectTouch subscribes afresh.
    g_touchToken.reset();
}

void UiHitTester::ConnectTouch()
{
    // While the token lives the subscriptions are in place, so enabling further testers does not
    // connect twice.
    if (!Touch::HasCurrent() || !g_touchToken.expired()) return;
    g_pointers.clear();
    Touch& touch = Touch::Current();
    auto token = std::make_shared<int>(0);
    g_touchToken = token;
    // Only presses the interface's layer took: not those of an overlay above it, nor the world's.
    g_down = touch.OnFingerDown([token](const Finger& f) {
        if (f.owner == Finger::INTERFACE) PointerDown(f.index, f.screenPosition);
    });
    g_update = touch.OnFingerUpdate([token](const Finger& f) {
        // The frames of the press and the lift are left to the other two callbacks, so neither is
        // handled twice.
        if (!f.down && !f.up) PointerMove(f.index, f.screenPosition);
    });
    g_up = touch.OnFingerUp([token](const Finger& f) {
        if (f.cancelled)
            CancelPointer(f.index);
        else
            PointerUp(f.index, f.screenPosition);
    });
    touch.SetGuiHitTest([](Vector2 p) { return IsPointerOverGui(p); });
}

void UiHitTester::OnEnable() { ConnectTouch(); }

}  // namespace Engine
