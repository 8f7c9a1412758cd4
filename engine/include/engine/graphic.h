#pragma once
// The base of everything the interface draws on a node (pictures and texts): a colour with
// transparency, and whether a pointer can hit it (`raycastTarget`). Drawn by its canvas, in the
// node's rectangle, while the component is enabled on an active node.

#include "engine/color_target.h"
#include "engine/component.h"
#include "engine/math.h"

namespace Engine {

class RenderContext;

// What a graphic draws with: the target-pixel rectangle of its node (y down), the opacity of its
// groups, the canvas's scale and the node's own rotation.
struct UiDrawArgs {
    Rect target;                 // render-target pixels, y down
    float alpha = 1;             // groups' opacity
    float scaleFactor = 1;       // target pixels per canvas unit (canvas scale × node scale)
    float clockwiseDegrees = 0;  // the node's rotation, for its own pictures
};

class Graphic : public Component, public IColorTarget {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    Color GetColor() const override { return color; }
    void SetColor(Color c) override { color = c; }

    virtual void DrawGraphic(RenderContext& context, const UiDrawArgs& args) = 0;
    // Fetches what DrawGraphic with these arguments will need, drawing nothing.
    virtual void PrepareGraphic(RenderContext& /*context*/, const UiDrawArgs& /*args*/) { }
};

}  // namespace Engine
