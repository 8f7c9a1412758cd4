/*
 * Works out where each interface element lies, from anchors given as fractions of the parent, a
 * pivot, a position and a size difference. FrameOf climbs to the outermost canvas and ChildFrame
 * then applies one level at a time on the way back down, so a frame depends on all its ancestors
 * and is computed anew on each call. Frames are in canvas units; ScreenRect multiplies by the
 * canvas's scale factor to get screen units.
 */
#include "engine/rect_transform.h"

#include "engine/canvas.h"
#include "engine/game_object.h"
#include "engine/screen.h"

namespace Engine {

Vector2 RectTransform::OffsetMin() const { return anchoredPosition - Vector2::Scale(sizeDelta, pivot); }
Vector2 RectTransform::OffsetMax() const
{
    return anchoredPosition + Vector2::Scale(sizeDelta, Vector2::One() - pivot);
}

void RectTransform::SetOffsetMin(Vector2 offset)
{
    // Moving the lower corner must leave OffsetMax as it was, so size and position change
    // together. With size 100, pivot 0.5 and position 0, setting -30 gives change 20, size 80 and
    // position 10: the corners are then -30 and 50.
    Vector2 change = offset - OffsetMin();
    sizeDelta -= change;
    anchoredPosition += Vector2::Scale(change, Vector2::One() - pivot);
}

void RectTransform::SetOffsetMax(Vector2 offset)
{
    Vector2 change = offset - OffsetMax();
    sizeDelta += change;
    anchoredPosition += Vector2::Scale(change, pivot);
}

void RectTransform::Stretch()
{
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {};
    sizeDelta = {};
}

void RectTransform::Place(Vector2 anchor, Vector2 position, Vector2 size, Vector2 pivotAt)
{
    anchorMin = anchorMax = anchor;
    pivot = pivotAt;
    anchoredPosition = position;
    sizeDelta = size;
}

Vector2 RectTransform::size() const { return Frame().localSize; }

UiFrame RectTransform::ChildFrame(const UiFrame& parent, const RectTransform* rect, Vector2 childScale)
{
    // With no RectTransform the child fills its parent and scales about its centre.
    Vector2 min{}, max = parent.localSize, pivot{0.5f, 0.5f};
    if (rect) {
        min = Vector2::Scale(parent.localSize, rect->anchorMin) + rect->OffsetMin();
        max = Vector2::Scale(parent.localSize, rect->anchorMax) + rect->OffsetMax();
        pivot = rect->pivot;
    }
    Vector2 size = max - min;
    Vector2 pivotLocal = min + Vector2::Scale(size, pivot);
    // The scale acts about the pivot and is passed on to everything below.
    Vector2 local = pivotLocal + Vector2::Scale(childScale, min - pivotLocal);
    UiFrame frame;
    frame.scale = Vector2::Scale(parent.scale, childScale);
    Vector2 origin = parent.rect.Min() + Vector2::Scale(parent.scale, local);
    Vector2 scaled = Vector2::Scale(frame.scale, size);
    frame.rect = {origin.x, origin.y, scaled.x, scaled.y};
    frame.localSize = size;
    return frame;
}

UiFrame RectTransform::FrameOf(const GameObject& object)
{
    GameObject* parent = object.ParentObject();
    auto* canvasHere = object.GetComponent<Canvas>();
    // Only a canvas with no canvas above it starts a new frame; a nested one is laid out like any
    // other child.
    if (canvasHere && (!parent || !parent->GetComponentInParent<Canvas>())) {
        Vector2 size = canvasHere->size();
        return {{0, 0, size.x, size.y}, {1, 1}, size};
    }
    if (!parent) {
        // Not under a canvas: the screen at the reference scale.
        Vector2 size{static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
        return {{0, 0, size.x, size.y}, {1, 1}, size};
    }
    return ChildFrame(FrameOf(*parent), object.GetComponent<RectTransform>(), object.GetTransform().LocalScale());
}

UiFrame RectTransform::Frame() const { return FrameOf(GetGameObject()); }

Canvas* RectTransform::GetCanvas() const
{
    Canvas* found = nullptr;
    // Each canvas found overwrites the last, so the outermost wins, matching the root that FrameOf
    // picks.
    for (const GameObject* o = &GetGameObject(); o; o = o->ParentObject())
        if (auto* c = o->GetComponent<Canvas>()) found = c;
    return found;
}

Rect RectTransform::ScreenRect() const
{
    Rect r = CanvasRect();
    Canvas* c = GetCanvas();
    float s = c ? c->ScaleFactor() : 1.0f;
    return {r.x * s, r.y * s, r.width * s, r.height * s};
}

}  // namespace Engine
