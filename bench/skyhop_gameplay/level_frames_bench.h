#pragma once
// Every authored level played by the bot in a window on SDL's dummy driver (the software
// renderer, every frame drawn, on a fixed step): the worst drawn frame of each level's play
// against that run's median (goal: at most 3×), and the runs' peak resident memory against a
// bare SDL2 program holding a window and the textures of one drawn frame (goal: at most 1.5×).

#include <utility>
#include <vector>

// The bare SDL2 anchor: a window, the software renderer and textures of these sizes, drawn once;
// prints its peak resident memory in MB. Run as this program with --replay-anchor, or
// --replay-anchor-sound to open the game's sound device beside it (`sound`).
int ReplayAnchor(const std::vector<std::pair<int, int>>& textureSizes, bool sound);
// `self`: this program, for the anchor; `frameTextures`: the texture sizes of a drawn frame.
void RunLevelFramesBenchmarks(const char* self, const std::vector<std::pair<int, int>>& frameTextures);
