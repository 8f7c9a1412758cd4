/*
 * Fits a column of whole pixels, at least 1x1, into the window: windows wider than WIDEST times
 * their height get centred side margins.
 */
#include "engine/play_column.h"

#include <algorithm>
#include <cmath>

namespace Engine {

Rect PlayColumn::Of(Vector2 window)
{
    float w = std::max(1.0f, std::round(window.x));
    float h = std::max(1.0f, std::round(window.y));
    if (w <= h * WIDEST) return {0, 0, w, h};
    float columnWidth = std::max(1.0f, std::round(h * WIDEST));
    return {std::floor((w - columnWidth) / 2), 0, columnWidth, h};
}

}  // namespace Engine
