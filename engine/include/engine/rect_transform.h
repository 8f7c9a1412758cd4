#pragma once
// The rectangle of an interface node, relative to its parent's rectangle: anchors (fractions of
// the parent's rectangle), a pivot (fraction of its own), the pivot's position from the anchors'
// reference point (`anchoredPosition`) and the size beyond the anchors' span (`sizeDelta`).
//
// Interface units are canvas units: the canvas's reference resolution, y up, origin at the
// bottom-left corner of the canvas. The node's Transform supplies the scale (about the pivot,
// inherited by the children) and the rotation (drawn for the node's own pictures only); its
// local position is not used.
//
// A node without a RectTransform under a canvas takes its parent's rectangle as it is.

#include "engine/component.h"
#include "engine/math.h"

namespace Engine {

class Canvas;

// Where a node ends up on the canvas: its rectangle in canvas units (scale applied) and the
// scale it inherits.
struct UiFrame {
    Rect rect;            // canvas units, y up
    Vector2 scale{1, 1};  // accumulated Transform scale
    Vector2 localSize;    // size before scale
};

class RectTransform final : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{};
    Vector2 sizeDelta{100, 100};

    // Corners relative to the anchors: lower-left and upper-right offsets.
    Vector2 OffsetMin() const;
    Vector2 OffsetMax() const;
    void SetOffsetMin(Vector2 offset);
    void SetOffsetMax(Vector2 offset);

    // Fills the parent: anchors 0..1, no offsets.
    void Stretch();
    // Anchored at one point of the parent with this size.
    void Place(Vector2 anchor, Vector2 position, Vector2 size, Vector2 pivotAt = {0.5f, 0.5f});

    // The rectangle in its own units (size before scale).
    Vector2 size() const;
    // Where the node is on its canvas now (walks the parents).
    UiFrame Frame() const;
    Rect CanvasRect() const { return Frame().rect; }
    // The rectangle in screen pixels (y up, like the fingers).
    Rect ScreenRect() const;
    // The canvas this node is drawn on, or null.
    Canvas* GetCanvas() const;

    // The frame of a child given its parent's frame. `rect` may be null (a plain node).
    static UiFrame ChildFrame(const UiFrame& parent, const RectTransform* rect, Vector2 childScale);
    // The frame of any node under a canvas (a canvas root's frame for the canvas itself).
    static UiFrame FrameOf(const GameObject& object);
};

}  // namespace Engine
