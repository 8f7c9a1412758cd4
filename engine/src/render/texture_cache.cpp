/*
 * Keeps rasterised pictures as textures, one entry for each combination of picture, size and tint,
 * and soft white discs by size. A lookup either returns the stored texture and marks it as used
 * now, or has PictureLoader rasterise the picture, bakes the tint in, uploads it and stores it.
 * GetNear first rounds the size so that a slowly scaling picture does not fill the cache. Entries
 * stay until a purge or Clear, and the purges judge by the shared pointer's use count whether
 * anyone else still holds one.
 */
#include "engine/texture_cache.h"

#include "engine/picture_loader.h"

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Engine {

TextureCache::TextureCache(SDL_Renderer* renderer)
    : _renderer(renderer)
{
}

TextureCache::~TextureCache() = default;

namespace {

// The factor is clamped first, so a tint above 1 cannot overflow the byte: 200 at 0.5 gives 100,
// and 200 at 1.5 stays 200.
Uint8 Scaled(Uint32 channel, float factor) { return static_cast<Uint8>(std::lround(channel * Mathf::Clamp01(factor))); }

// Multiplies a straight-alpha ARGB8888 surface by `tint`, channel by channel.
void BakeTint(SDL_Surface* surface, Color tint)
{
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) return;
    for (int y = 0; y < surface->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            Uint32 p = row[x];
            row[x] = (static_cast<Uint32>(Scaled(p >> 24, tint.a)) << 24)
                | (static_cast<Uint32>(Scaled((p >> 16) & 0xff, tint.r)) << 16)
                | (static_cast<Uint32>(Scaled((p >> 8) & 0xff, tint.g)) << 8) | Scaled(p & 0xff, tint.b);
        }
    }
}

}  // namespace

std::shared_ptr<Texture> TextureCache::Get(std::string_view picture, int pixelWidth, int pixelHeight)
{
    return Get(picture, pixelWidth, pixelHeight, Color::White());
}

std::shared_ptr<Texture> TextureCache::Get(std::string_view picture, int pixelWidth, int pixelHeight, Color tint)
{
    // Nothing on a screen of at most 8192 pixels a side needs a larger picture; a larger draw
    // scales this one up rather than asking for gigabytes.
    pixelWidth = std::clamp(pixelWidth, 1, MAX_SIDE);
    pixelHeight = std::clamp(pixelHeight, 1, MAX_SIDE);
    bool tinted = tint != Color::White();
    // The size is clamped before this, so oversized requests share one entry. A tinted key looks
    // like "coin@64x32*1.0000,0.5000,0.5000,1.0000"; tints that agree to four decimals share a
    // texture.
    std::string key = tinted ? fmt::format("{}@{}x{}*{:.4f},{:.4f},{:.4f},{:.4f}", picture, pixelWidth, pixelHeight,
                          tint.r, tint.g, tint.b, tint.a)
                             : fmt::format("{}@{}x{}", picture, pixelWidth, pixelHeight);
    if (auto it = _textures.find(key); it != _textures.end()) {
        it->second->Touch(_now);
        return it->second;
    }
    bool isMarker = false;
    SDL_Surface* surface = PictureLoader::Rasterize(picture, pixelWidth, pixelHeight, &isMarker);
    // Counts attempts, including those that yield no surface.
    ++_rasterised;
    if (auto it = _rasterisedOf.find(picture); it != _rasterisedOf.end())
        ++it->second;
    else
        _rasterisedOf.emplace(std::string(picture), 1);
    // Has to happen before the upload, which copies the pixels.
    if (surface && tinted) BakeTint(surface, tint);
    auto texture = Texture::FromSurface(_renderer, surface, std::string(picture), isMarker);
    if (surface) SDL_FreeSurface(surface);
    // A failure is not stored, so the next request for the same key tries again.
    if (texture) {
        texture->Touch(_now);
        _textures.emplace(std::move(key), texture);
    }
    return texture;
}

int TextureCache::RasterisedOf(std::string_view picture) const
{
    auto it = _rasterisedOf.find(picture);
    return it == _rasterisedOf.end() ? 0 : it->second;
}

// Rounds up, so the picture is normally scaled down a little when drawn, by less than a tenth. A
// side of 100 has log2 = 6.644, times 8 is 53.15, up to 54, and 2^(54/8) = 107.6 becomes 108.
void TextureCache::NearSize(float pixelWidth, float pixelHeight, int& width, int& height)
{
    // Each side on its own ladder: steps of 2^(1/8) above 16 pixels, exact pixels below.
    auto rung = [](float pixels) {
        // The sign is dropped, so a negative size picks the same rung as its positive twin.
        pixels = std::clamp(std::fabs(pixels), 1.0f, MAX_SIDE_F);  // NaN stays NaN: caught below
        if (!(pixels >= 1.0f)) pixels = 1.0f;
        // The small amount taken off before rounding absorbs float error: 64 sits exactly on a
        // rung and must not slip to the next one.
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

std::shared_ptr<Texture> TextureCache::Disc(int pixels)
{
    const int side = std::clamp(pixels, 1, MAX_SIDE);
    // Discs are not touched with a time, so PurgeStale leaves them alone; PurgeUnused and Clear
    // remove them.
    if (auto it = _discs.find(side); it != _discs.end()) return it->second;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    for (int y = 0; y < side; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < side; ++x) {
            // Pixel centres mapped to -1..1, which puts the rim at distance 1. A side of 1 gives
            // 0, 0 and so a single solid pixel.
            float dx = (x + 0.5f) / side * 2 - 1, dy = (y + 0.5f) / side * 2 - 1;
            float d = std::sqrt(dx * dx + dy * dy);
            // Solid core, soft rim.
            float a = std::clamp((1.0f - d) / 0.35f, 0.0f, 1.0f);
            // Alpha is full up to d = 0.65 and falls to 0 at d = 1. The colour is white even where
            // nothing shows, so only alpha varies.
            row[x] = (static_cast<Uint32>(a * 255 + 0.5f) << 24) | 0xffffff;
        }
    }
    std::shared_ptr<Texture> disc = Texture::FromSurface(_renderer, surface, "disc");
    SDL_FreeSurface(surface);
    if (disc) _discs.emplace(side, disc);
    return disc;
}

// A use count of 1 means the cache holds the only reference. Age plays no part here.
std::size_t TextureCache::PurgeUnused()
{
    std::size_t released = 0;
    released += std::erase_if(_discs, [](const auto& disc) { return disc.second.use_count() == 1; });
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

std::size_t TextureCache::PurgeStale(double now, double maxAgeSeconds)
{
    // A picture someone still draws keeps its other sizes (a squash's, a pulse's): they come
    // back with the next bounce.
    std::vector<const std::string*> held;
    for (const auto& [key, texture] : _textures)
        if (texture.use_count() > 1) held.push_back(&texture->Picture());
    auto isHeld = [&](const std::string& picture) {
        return std::any_of(held.begin(), held.end(), [&](const std::string* p) { return *p == picture; });
    };
    std::size_t released = 0;
    for (auto it = _textures.begin(); it != _textures.end();) {
        // The time given must come from the same clock as the one used for Touch. If someone holds
        // "coin" at 64x64, an old "coin" at 70x70 survives too, since names are compared without
        // size or tint.
        if (it->second.use_count() == 1 && now - it->second->LastUsed() > maxAgeSeconds
            && !isHeld(it->second->Picture())) {
            it = _textures.erase(it);
            ++released;
        } else {
            ++it;
        }
    }
    return released;
}

// Textures held elsewhere live on until their last holder lets go. The rasterising counts are
// kept.
void TextureCache::Clear()
{
    _textures.clear();
    _discs.clear();
}

}  // namespace Engine
