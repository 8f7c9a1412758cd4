#pragma once
// Whether a level is being played. One value is shared by the whole program:
// GameController::CurrentGameState.

#include <cstdint>

enum class GameState : std::int32_t {
    InMenu = 0,
    Playing = 1,
};
