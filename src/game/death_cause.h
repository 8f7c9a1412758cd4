#pragma once
// Why the hero died; sent with PlayerDied.

#include <cstdint>

enum class DeathCause : std::int32_t {
    Fall = 0,
    Enemy = 1,
};
