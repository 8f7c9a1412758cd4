#pragma once
// The physics layers of the gameplay objects and the one place that sets the layer matrix.
// Platforms and the ground use the default layer 0.

class GameplayLayers {
public:
    static constexpr int DEFAULT = 0;
    static constexpr int PLAYER = 8;
    static constexpr int ENEMY = 9;
    static constexpr int PICKUP = 10;
    static constexpr int SHURIKEN = 11;

    // Throwing stars meet enemies only. Safe to call again.
    static void Configure();
};
