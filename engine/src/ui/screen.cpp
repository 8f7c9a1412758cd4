#include "engine/screen.h"

#include "engine/renderer.h"
#include "engine/runtime.h"

namespace Engine {
namespace {

std::optional<Vector2> g_sizeOverride;
std::optional<bool> g_notchOverride;

} // namespace

int Screen::width()
{
    if (g_sizeOverride) return static_cast<int>(g_sizeOverride->x);
    if (Renderer::HasCurrent()) return Renderer::Current().width();
    if (Runtime::HasCurrent()) return Runtime::Current().screenWidth();
    return 540;
}

int Screen::height()
{
    if (g_sizeOverride) return static_cast<int>(g_sizeOverride->y);
    if (Renderer::HasCurrent()) return Renderer::Current().height();
    if (Runtime::HasCurrent()) return Runtime::Current().screenHeight();
    return 960;
}

bool Screen::simulatesNotch()
{
    if (g_notchOverride) return *g_notchOverride;
    return Runtime::HasCurrent() && Runtime::Current().options().simulateNotch;
}

Rect Screen::safeArea()
{
    float w = static_cast<float>(width());
    float h = static_cast<float>(height());
    if (!simulatesNotch()) return {0, 0, w, h};
    float k = w / 540.0f;
    float top = NOTCH_TOP * k;
    float bottom = NOTCH_BOTTOM * k;
    return {0, top, w, h - top - bottom};
}

void Screen::SetSizeOverride(std::optional<Vector2> size) { g_sizeOverride = size; }
void Screen::SetSimulatedNotch(std::optional<bool> simulate) { g_notchOverride = simulate; }

} // namespace Engine
