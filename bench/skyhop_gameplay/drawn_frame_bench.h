#pragma once
// The drawn frame of the densest authored level, on the software renderer, against a bare SDL2
// replay of the same draws captured from the game's own frame (goals: p50 at most 1.1×, p99 at
// most 1.3× the replay's).

#include <utility>
#include <vector>

// Returns the sizes of the textures the frame drew (for the memory anchor).
std::vector<std::pair<int, int>> RunDrawnFrameBenchmarks();
