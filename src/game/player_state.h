#pragma once
// The hero's jump cycle.

#include <cstdint>

enum class PlayerState : std::int32_t {
    Idle = 0,       // waiting at the start, body held
    JumpDelay = 1,  // a jump has been decided and its take-off animation is playing
    Rise = 2,
    Fall = 3,
    Dead = 4,  // no longer controlled: fallen, killed, finished or being revived
};
