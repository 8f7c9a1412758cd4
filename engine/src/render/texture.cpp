#include "engine/texture.h"

#include "engine/log.h"

#include <SDL.h>

#include <set>

namespace Engine {
namespace {

std::set<Texture*>& Live()
{
    static std::set<Texture*> live;
    return live;
}

}  // namespace

Texture::Texture(SDL_Renderer* renderer, SDL_Texture* texture, int width, int height, std::string picture, bool isMarker)
    : _renderer(renderer), _texture(texture), _width(width), _height(height), _picture(std::move(picture)), _isMarker(isMarker)
{
    Live().insert(this);
}

Texture::~Texture()
{
    Live().erase(this);
    if (_texture) SDL_DestroyTexture(_texture);
}

void Texture::ReleaseAll(SDL_Renderer* renderer)
{
    for (Texture* texture : Live()) {
        if (texture->_renderer != renderer || !texture->_texture) continue;
        SDL_DestroyTexture(texture->_texture);
        texture->_texture = nullptr;
    }
}

std::shared_ptr<Texture> Texture::FromSurface(SDL_Renderer* renderer, SDL_Surface* surface, std::string picture, bool isMarker)
{
    if (!renderer || !surface) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    if (!texture) {
        Log::Error("[Render] Cannot make a texture for \"{}\": {}", picture, SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return std::make_shared<Texture>(renderer, texture, surface->w, surface->h, std::move(picture), isMarker);
}

}  // namespace Engine
