#pragma once
// A layered interface root. Everything below a canvas is laid out in canvas units: the reference
// resolution scaled to the screen, matching its width, its height or a mix of both
// (`matchWidthOrHeight` 0 = width, 1 = height, blended logarithmically in between), so the
// same layout serves every portrait shape; or, `ScreenMatchMode::Expand`, by the smaller of the
// two fits, so the whole reference rectangle is always on screen and the canvas grows along the
// other side. The canvas's own rectangle is the whole screen (the play column).
//
// Canvases are drawn on top of the world, through one overlay of the current renderer, in
// `sortingOrder` (then creation) order; inside a canvas, nodes are drawn depth first in child
// order, so later siblings cover earlier ones and children cover their parents. The pointer-hit
// tester walks the same order backwards.
//
// Only root canvases draw: a Canvas below another canvas is ignored.

#include "engine/component.h"
#include "engine/math.h"

#include <vector>

namespace Engine {

class RenderContext;

enum class ScreenMatchMode { MatchWidthOrHeight, Expand };

class Canvas final : public Component {
public:
    // The overlay order of the interface among the renderer's overlays (above world overlays).
    static constexpr int OVERLAY_ORDER = 1000;

    Vector2 referenceResolution{540, 960};
    float matchWidthOrHeight = 0;
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    int sortingOrder = 0;

    // Screen pixels per canvas unit.
    float ScaleFactor() const;
    // The canvas's size in canvas units (the screen divided by the scale factor).
    Vector2 size() const;
    static float ScaleFactorFor(Vector2 reference, float match, Vector2 screen);
    static float ScaleFactorFor(Vector2 reference, ScreenMatchMode mode, float match, Vector2 screen);

    // Every enabled root canvas in drawing order.
    static std::vector<Canvas*> Active();
    // Draws every canvas now (the overlay calls it).
    static void DrawAll(RenderContext& context);
    // Fetches (rasterises) what the graphics of `node` and its children will draw as they stand
    // now, whatever their opacity, drawing nothing: a view about to be shown.
    static void Prepare(RenderContext& context, GameObject& node);
    // Makes sure the current renderer has the interface's overlay (done by canvases as they
    // are enabled and every frame; callable by code that makes a renderer later).
    static void EnsureOverlay();
    // Draws the simulated notch picture on top of the interface (see Screen).
    static void DrawNotch(RenderContext& context);

    ~Canvas() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    std::uint64_t GetSequence() const { return _sequence; }

private:
    std::uint64_t _sequence = 0;
};

}  // namespace Engine
