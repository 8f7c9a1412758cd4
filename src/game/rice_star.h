#pragma once
// The collectable star: when the hero's shape touches it, it sends PickupRiceStar, leaves a
// sparkle burst and hides.

#include "core/di_behaviour.h"

class RiceStar : public Core::DIBehaviour {
public:
    void OnTriggerEnter2D(Engine::Collider2D& other) override;
};
