#pragma once
// Clips what is drawn below its node to the node's rectangle, and keeps the pointer from hitting
// what lies outside it (a scroll view's pages off to the side).

#include "engine/component.h"

namespace Engine {

class RectMask final : public Component { };

}  // namespace Engine
