/*
 * Computes the first window's rectangle: it shrinks the requested size to fit the usable area
 * below the title bar, applies the minimum size and centres the result.
 */
#include "engine/window_placement.h"

#include <algorithm>
#include <cmath>

namespace Engine {

Rect WindowPlacement::FirstWindow(Vector2 requested, Rect usable, int titleBar)
{
    // At least 1, so the divisions for the fit factor cannot be by zero.
    float w = std::max(requested.x, 1.0f);
    float h = std::max(requested.y, 1.0f);
    const float roomW = std::max(usable.width, 1.0f);
    const float roomH = std::max(usable.height - static_cast<float>(titleBar), 1.0f);
    // Keep the shape: a tall portrait window shrinks as a whole.
    const float fit = std::min({1.0f, roomW / w, roomH / h});
    // A 1000 x 2000 request with 1920 x 1000 of room gets factor 0.5 and becomes 500 x 1000.
    w = std::floor(w * fit);
    h = std::floor(h * fit);
    // The minimum wins over the fit, so the window may exceed a tiny area; the position is then
    // held at the left and top edges.
    w = std::max(w, static_cast<float>(MINIMUM_WIDTH));
    h = std::max(h, static_cast<float>(MINIMUM_HEIGHT));
    const float x = usable.x + std::floor((usable.width - w) / 2);
    const float y = usable.y + titleBar + std::max(0.0f, std::floor((roomH - h) / 2));
    return {std::max(x, usable.x), y, w, h};
}

}  // namespace Engine
