#include "engine/screen.h"

#include "engine/play_column.h"
#include "engine/renderer.h"
#include "engine/runtime.h"

namespace Engine {
namespace {

std::optional<Vector2> g_sizeOverride;
std::optional<bool> g_notchOverride;

}  // namespace

int Screen::windowWidth()
{
    if (g_sizeOverride) return static_cast<int>(g_sizeOverride->x);
    if (Renderer::HasCurrent()) return Renderer::Current().width();
    if (Runtime::HasCurrent()) return Runtime::Current().screenWidth();
    return 540;
}

int Screen::windowHeight()
{
    if (g_sizeOverride) return static_cast<int>(g_sizeOverride->y);
    if (Renderer::HasCurrent()) return Renderer::Current().height();
    if (Runtime::HasCurrent()) return Runtime::Current().screenHeight();
    return 960;
}

Rect Screen::ColumnOf(Vector2 window) { return PlayColumn::Of(window); }

Rect Screen::column() { return ColumnOf({static_cast<float>(windowWidth()), static_cast<float>(windowHeight())}); }

int Screen::width() { return static_cast<int>(column().width); }
int Screen::height() { return static_cast<int>(column().height); }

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

}  // namespace Engine
