#pragma once
// Marks the bubble pickup: the hero recognises it by this component.

#include "engine/component.h"

class ItemBubble : public Engine::Component { };
