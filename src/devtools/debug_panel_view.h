#pragma once
// Draws the debug panel and the bug-report form with Dear ImGui, as an overlay of the engine's
// renderer (over the interface), through ImGui's SDL renderer backend. Windowed runs feed it the
// window's events through ImGui's SDL platform backend; headless runs draw it without input
// (screenshots and tests). Built without ImGui it draws nothing.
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
    // the panel, or a new one).
    void EnsureOverlay();
    // One ImGui frame into `context` (the overlay calls it when the renderer draws).
    void Draw(Engine::RenderContext& context);
    // ImGui frames drawn so far (tests).
    int framesDrawn() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};
