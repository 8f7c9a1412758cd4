/*
 * Draws from one generator with a fixed starting seed, so the same calls in the same order give
 * the same numbers.
 */
#include "engine/random.h"

#include <random>

namespace Engine {
namespace {

std::mt19937_64& Generator()
{
    static std::mt19937_64 generator(0x5ca1ab1e);
    return generator;
}

}  // namespace

void Random::Seed(std::uint64_t seed) { Generator().seed(seed); }

float Random::Value()
{
    // 24 random bits: exact in a float, never 1.
    return static_cast<float>(Generator()() >> 40) / 16777216.0f;
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

int Random::Range(int min, int max)
{
    // max itself is not drawn: Range(1, 4) gives 1, 2 or 3.
    if (max <= min) return min;
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    return min + static_cast<int>(Generator()() % span);
}

}  // namespace Engine
