#pragma once
// The base of every component the renderer draws (sprites, particles, trails, world text).
//
// A drawable is visible while it is enabled on an active object: it joins the renderer's list in
// OnEnable and leaves it in OnDisable (subclasses use OnShown/OnHidden instead of overriding
// those). Each drawn frame the renderer sorts the visible drawables by sorting layer, then
// sorting order, then depth (the transform's z: larger is farther, drawn first), then the order
// in which they became visible, and calls Draw on each.
//
// Every frame, drawn or not, the renderer calls Advance with the game-time step first, so
// particles and trails move the same in headless runs that draw only their screenshots.

#include "engine/component.h"

#include <cstdint>
#include <vector>

namespace Engine {

class RenderContext;

class Drawable : public Component {
public:
    int sortingLayer = 0;
    int sortingOrder = 0;

    ~Drawable() override;

    // Every visible drawable, in the order they became visible.
    static const std::vector<Drawable*>& Visible();
    bool IsVisible() const { return _visible; }
    std::uint64_t VisibleSequence() const { return _sequence; }

    // Simulation: the frame's game-time step in seconds (0 while time stands still).
    virtual void Advance(float /*deltaTime*/) { }
    virtual void Draw(RenderContext& context) = 0;
    // Fetches (rasterises) what the next Draw will need, drawing nothing, so that the first
    // frame that shows it costs no more than the others.
    virtual void Prepare(RenderContext& /*context*/) { }
    // True when the next Draw paints every pixel of the target opaquely: the renderer then skips
    // everything drawn before it.
    virtual bool CoversTarget(const RenderContext& /*context*/) const { return false; }

    void OnEnable() final;
    void OnDisable() final;

protected:
    virtual void OnShown() { }
    virtual void OnHidden() { }

private:
    void Hide();
    bool _visible = false;
    std::uint64_t _sequence = 0;
};

}  // namespace Engine
