#pragma once
// Anything the hero can land on and jump off: the platforms and the enemies. When the hero
// lands it asks every surface it touches how hard to jump and whether to leave at once, and
// tells each that it is being jumped off.

#include "core/di_behaviour.h"

class AbstractSurface : public Core::DIBehaviour {
public:
    // The factor applied to the hero's jump height.
    virtual float JumpPowerMultiplier() const { return 1; }
    // True: the hero leaves at once with the bounce animation instead of the take-off squeeze.
    virtual bool InstantJumpOff() const { return false; }
    // Called once per landing, when the hero jumps off.
    virtual void OnPlayerJumpedOff() { }
};
