#pragma once
// A drawn frame as the SDL calls the render context made, for replaying the same picture through
// bare SDL2 (the frame benchmark's anchor). Recording is off unless a list is given; the textures
// are the renderer's own and stay valid while nothing changes.

#include <SDL.h>

#include <vector>

namespace Engine {

struct RecordedDraw {
    enum class Kind { Copy, Fill, Geometry };
    Kind kind = Kind::Copy;
    SDL_Texture* texture = nullptr;
    SDL_FRect target{};
    SDL_Color tint{255, 255, 255, 255};
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    double angle = 0;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
};

// Every draw of the render contexts made from now on is appended to `list` (null: stop).
void RecordDraws(std::vector<RecordedDraw>* list);
// Draws a recorded frame again with plain SDL calls.
void ReplayDraws(SDL_Renderer* renderer, const std::vector<RecordedDraw>& draws);

}  // namespace Engine
