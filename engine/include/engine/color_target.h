#pragma once
// Something drawn with a colour that tweens and animation clips may change: sprite renderers,
// interface images and texts, transparency groups (which answer white with their opacity as
// alpha). Implemented by components, so a tween of it can end with the component.

#include "engine/math.h"

namespace Engine {

class IColorTarget {
public:
    virtual ~IColorTarget() = default;
    virtual Color GetColor() const = 0;
    virtual void SetColor(Color color) = 0;
};

}  // namespace Engine
