#include "engine/texture_cache.h"

#include "engine/picture_loader.h"

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace Engine {

TextureCache::TextureCache(SDL_Renderer* renderer) : _renderer(renderer) {}

TextureCache::~TextureCache() = default;

std::shared_ptr<Texture> TextureCache::Get(std::string_view picture, int pixelWidth, int pixelHeight)
{
    // Nothing on a screen of at most 8192 pixels a side needs a larger picture; a larger draw
    // scales this one up rather than asking for gigabytes.
    pixelWidth = std::clamp(pixelWidth, 1, MAX_SIDE);
    pixelHeight = std::clamp(pixelHeight, 1, MAX_SIDE);
    std::string key = fmt::format("{}@{}x{}", picture, pixelWidth, pixelHeight);
    if (auto it = _textures.find(key); it != _textures.end()) return it->second;
    bool isMarker = false;
    SDL_Surface* surface = PictureLoader::Rasterize(picture, pixelWidth, pixelHeight, &isMarker);
    auto texture = Texture::FromSurface(_renderer, surface, std::string(picture), isMarker);
    if (surface) SDL_FreeSurface(surface);
    if (texture) _textures.emplace(std::move(key), texture);
    return texture;
}

void TextureCache::NearSize(float pixelWidth, float pixelHeight, int& width, int& height)
{
    // Each side on its own ladder: steps of 2^(1/8) above 16 pixels, exact pixels below.
    auto rung = [](float pixels) {
        pixels = std::clamp(std::fabs(pixels), 1.0f, MAX_SIDE_F);  // NaN stays NaN: caught below
        if (!(pixels >= 1.0f)) pixels = 1.0f;
        float step = pixels <= 16 ? std::ceil(pixels - 1e-3f) : std::exp2(std::ceil(std::log2(pixels) * 8 - 1e-3f) / 8);
        return std::max(1, static_cast<int>(std::ceil(step - 1e-3f)));
    };
    width = rung(pixelWidth);
    height = rung(pixelHeight);
}

std::shared_ptr<Texture> TextureCache::GetNear(std::string_view picture, float pixelWidth, float pixelHeight)
{
    int width = 1, height = 1;
    NearSize(pixelWidth, pixelHeight, width, height);
    return Get(picture, width, height);
}

std::shared_ptr<Texture> TextureCache::Disc()
{
    if (_disc) return _disc;
    constexpr int SIZE = 64;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, SIZE, SIZE, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    for (int y = 0; y < SIZE; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < SIZE; ++x) {
            float dx = (x + 0.5f) / SIZE * 2 - 1, dy = (y + 0.5f) / SIZE * 2 - 1;
            float d = std::sqrt(dx * dx + dy * dy);
            // Solid core, soft rim.
            float a = std::clamp((1.0f - d) / 0.35f, 0.0f, 1.0f);
            row[x] = (static_cast<Uint32>(a * 255 + 0.5f) << 24) | 0xffffff;
        }
    }
    _disc = Texture::FromSurface(_renderer, surface, "disc");
    SDL_FreeSurface(surface);
    return _disc;
}

std::size_t TextureCache::PurgeUnused()
{
    std::size_t released = 0;
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second.use_count() == 1) {
            it = _textures.erase(it);
            ++released;
        } else {
            ++it;
        }
    }
    return released;
}

void TextureCache::Clear()
{
    _textures.clear();
    _disc.reset();
}

}  // namespace Engine
