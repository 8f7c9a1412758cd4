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

// Whether every pixel of a 32-bit surface has full alpha (other formats: no alpha, opaque).
bool IsOpaque(SDL_Surface* surface)
{
    const SDL_PixelFormat* format = surface->format;
    if (!format->Amask) return true;
    if (format->BytesPerPixel != 4) return false;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    bool opaque = true;
    for (int y = 0; y < surface->h && opaque; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x)
            if ((row[x] & format->Amask) != format->Amask) {
                opaque = false;
                break;
            }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return opaque;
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
    auto made = std::make_shared<Texture>(renderer, texture, surface->w, surface->h, std::move(picture), isMarker);
    made->SetOpaque(IsOpaque(surface));
    return made;
}

}  // namespace Engine
