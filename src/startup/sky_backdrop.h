#pragma once
// Keeps the start-up screens' sky picture covering its parent's rectangle without stretching:
// scaled to the larger of the two fits, centred across and pinned to the bottom edge, so the
// hills stand on the bottom of every portrait shape and a taller screen shows more sky, never a
// seam. Nodes anchored inside it stay on the same spot of the picture.

#include "engine/component.h"

class SkyBackdrop final : public Engine::Component {
public:
    // Width over height of the picture.
    float aspect = 540.0f / 960.0f;

    void Awake() override { Fit(); }
    void Update() override { Fit(); }
    void Fit();
};
