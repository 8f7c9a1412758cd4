#pragma once
// The game's random numbers: one generator, seeded by the harness (--seed) so runs repeat.

#include <cstdint>

namespace Engine {

class Random {
public:
    static void Seed(std::uint64_t seed);
    // [0, 1)
    static float Value();
    // [min, max) for floats; [min, max) for integers, as game engines usually define it.
    static float Range(float min, float max);
    static int Range(int min, int max);
};

}  // namespace Engine
