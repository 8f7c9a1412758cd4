#pragma once
// Draws the debug panel and the bug-report form with Dear ImGui, as an overlay of the engine's
// renderer (over the interface), through ImGui's SDL renderer backend. Windowed runs feed it the
// window's events through ImGui's SDL platform backend; headless runs feed it the presses it owns
// (touch scripts). Built without ImGui it draws nothing.
//
// While shown it is a press layer of the touch library (Touch::PANEL_LAYER): a press on one of its
// windows, or any press while Dear ImGui wants the mouse (a drag in progress), is the panel's, so
// nothing beneath it (a dialog, a control, the hero) sees it.
//
// Owned by the DebugPanel. While the panel is hidden and no form is open, it costs nothing.

#include <memory>

namespace Engine {
class RenderContext;
}
class DebugPanel;

class DebugPanelView {
public:
    // Whether Dear ImGui is built in.
    static bool Available();

    explicit DebugPanelView(DebugPanel& panel);
    ~DebugPanelView();
    DebugPanelView(const DebugPanelView&) = delete;
    DebugPanelView& operator=(const DebugPanelView&) = delete;

    // Puts the overlay on the current renderer when it is not there yet (a renderer made after
    // the panel, or a new one), and its press layer on the current touch library.
    void EnsureOverlay();
    // Whether a press at this screen point (pixels, y up) is the panel's.
    bool TakesPress(float x, float y) const;
    // One ImGui frame into `context` (the overlay calls it when the renderer draws).
    void Draw(Engine::RenderContext& context);
    // ImGui frames drawn so far (tests).
    int FramesDrawn() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};
