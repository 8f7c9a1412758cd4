/*
 * Answers how large the window is, which column of it the game plays in, and which part of that
 * column is clear of a simulated notch. Width, Height and SafeArea describe the column, not the
 * window, and the overrides held here take precedence over the live renderer and runtime.
 */
#include "engine/screen.h"

#include "engine/play_column.h"
#include "engine/renderer.h"
#include "engine/runtime.h"

namespace Engine {
namespace {

std::optional<Vector2> g_sizeOverride;
std::optional<bool> g_notchOverride;

}  // namespace

int Screen::WindowWidth()
{
    // The override wins, then the renderer's size, then the runtime's; with none of them the
    // window counts as 540 x 960.
    if (g_sizeOverride) return static_cast<int>(g_sizeOverride->x);
    if (Renderer::HasCurrent()) return Renderer::Current().Width();
    if (Runtime::HasCurrent()) return Runtime::Current().ScreenWidth();
    return 540;
}

int Screen::WindowHeight()
{
    if (g_sizeOverride) return static_cast<int>(g_sizeOverride->y);
    if (Renderer::HasCurrent()) return Renderer::Current().Height();
    if (Runtime::HasCurrent()) return Runtime::Current().ScreenHeight();
    return 960;
}

Rect Screen::ColumnOf(Vector2 window) { return PlayColumn::Of(window); }

Rect Screen::Column() { return ColumnOf({static_cast<float>(WindowWidth()), static_cast<float>(WindowHeight())}); }

int Screen::Width() { return static_cast<int>(Column().width); }
int Screen::Height() { return static_cast<int>(Column().height); }

bool Screen::SimulatesNotch()
{
    if (g_notchOverride) return *g_notchOverride;
    return Runtime::HasCurrent() && Runtime::Current().GetOptions().simulateNotch;
}

Rect Screen::SafeArea()
{
    float w = static_cast<float>(Width());
    float h = static_cast<float>(Height());
    if (!SimulatesNotch()) return {0, 0, w, h};
    // The notch margins are set for a 540-wide column: at 1080 wide k is 2 and both double.
    float k = w / 540.0f;
    float top = NOTCH_TOP * k;
    float bottom = NOTCH_BOTTOM * k;
    return {0, top, w, h - top - bottom};
}

void Screen::SetSizeOverride(std::optional<Vector2> size) { g_sizeOverride = size; }
void Screen::SetSimulatedNotch(std::optional<bool> simulate) { g_notchOverride = simulate; }

}  // namespace Engine
