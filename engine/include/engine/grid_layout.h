#pragma once
// Lays the active children of its node out in a grid: `columns` cells per row, left to right
// then top to bottom, each `cellSize` canvas units with `spacing` between them, the whole grid
// centred horizontally in the node and starting `paddingTop` below its top edge. Children keep
// their own size; their anchors, centred pivots and positions are set. The layout is redone every frame
// the children change (count or activity), or at once with Rebuild.

#include "engine/component.h"
#include "engine/math.h"

#include <cstddef>

namespace Engine {

class GridLayout final : public Component {
public:
    Vector2 cellSize{100, 100};
    Vector2 spacing{10, 10};
    int columns = 4;
    float paddingTop = 0;

    void Rebuild();
    void Start() override;
    void LateUpdate() override;

private:
    std::size_t _laidOut = static_cast<std::size_t>(-1);
};

}  // namespace Engine
