/*
 * Places the active children in rows hanging from the top centre of this object. LateUpdate lays
 * them out again only when the number of active children changes, so a new cellSize, spacing or
 * order needs a call to Rebuild.
 */
#include "engine/grid_layout.h"

#include "engine/game_object.h"
#include "engine/rect_transform.h"

#include <algorithm>

namespace Engine {

void GridLayout::Start() { Rebuild(); }

void GridLayout::LateUpdate()
{
    std::size_t active = 0;
    for (const auto& child : GetGameObject().Children())
        if (child->ActiveSelf()) ++active;
    if (active != _laidOut) Rebuild();
}

void GridLayout::Rebuild()
{
    int cols = std::max(1, columns);
    std::size_t active = 0;
    for (const auto& child : GetGameObject().Children())
        if (child->ActiveSelf()) ++active;
    int usedCols = static_cast<int>(std::min<std::size_t>(active, static_cast<std::size_t>(cols)));
    // Counts only the columns in use, so a single short row stays centred: two cells 100 wide with
    // spacing 10 give 210, and x becomes -55 and 55.
    float rowWidth = usedCols * cellSize.x + std::max(0, usedCols - 1) * spacing.x;
    int index = 0;
    for (const auto& child : GetGameObject().Children()) {
        if (!child->ActiveSelf()) continue;
        auto* rect = child->GetComponent<RectTransform>();
        if (!rect) rect = child->AddComponent<RectTransform>();
        int row = index / cols, col = index % cols;
        float x = -rowWidth / 2 + col * (cellSize.x + spacing.x) + cellSize.x / 2;
        float y = -paddingTop - row * (cellSize.y + spacing.y) - cellSize.y / 2;
        rect->anchorMin = rect->anchorMax = {0.5f, 1};
        rect->pivot = {0.5f, 0.5f};
        rect->anchoredPosition = {x, y};
        ++index;
    }
    _laidOut = active;
}

}  // namespace Engine
