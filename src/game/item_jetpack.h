#pragma once
// Marks the jetpack pickup: the hero recognises it by this component.

#include "engine/component.h"

class ItemJetpack : public Engine::Component { };
