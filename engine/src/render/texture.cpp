/*
 * Wraps SDL textures in shared objects made from surfaces, and spares the renderer work on pixels
 * that cannot be seen. FromSurface finds out whether a picture is opaque; if it is not, it records
 * the rectangles that hold ink and keeps a copy of their original pixels. CarryAlpha later writes
 * those pixels back scaled by a fade's alpha, and Mirror draws a flipped copy into a new texture.
 * Each object registers itself in a shared set, through which ReleaseAll can destroy the SDL
 * textures of one renderer while the objects themselves live on.
 */
#include "engine/texture.h"

#include "engine/log.h"

#include <SDL.h>

#include <algorithm>
#include <set>

namespace Engine {
namespace {

// Holds plain pointers and owns nothing: the constructor adds an object and the destructor removes
// it. Being local to the function, the set is built on first use, so it exists whenever a
// constructor asks for it.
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
    // Without 32-bit pixels the alpha cannot be read by the loop below, so the answer is the
    // cautious one. A false answer only costs speed, while a wrong true would drop the alpha
    // channel. The same goes for a failed lock.
    if (format->BytesPerPixel != 4) return false;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    bool opaque = true;
    for (int y = 0; y < surface->h && opaque; ++y) {
        // The pitch counts bytes and may exceed the width times 4, so the row is found in bytes
        // before the cast.
        const auto* row
            = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x)
            if ((row[x] & format->Amask) != format->Amask) {
                opaque = false;
                break;
            }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return opaque;
}

// The tiles of a 32-bit surface that hold any pixel with alpha, merged along each row of tiles
// into runs (x, y, w, h); empty when they cover most of it, so that drawing the runs is worth it.
std::vector<int> InkRuns(SDL_Surface* surface)
{
    constexpr int TILE = Texture::INK_TILE;
    constexpr double WORTH = 0.6;  // of the area, at most
    const SDL_PixelFormat* format = surface->format;
    // A surface under two tiles a side is not split up. The empty result means "draw the whole
    // picture", and so does the one from a failed lock.
    if (!format->Amask || format->BytesPerPixel != 4 || surface->w < 2 * TILE || surface->h < 2 * TILE) return {};
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return {};
    // Rounded up, so that a partial tile at the right or bottom edge counts too. If TILE were 32,
    // a width of 100 would give (100 + 31) / 32 = 4 columns, the last one 4 pixels wide.
    const int columns = (surface->w + TILE - 1) / TILE, rows = (surface->h + TILE - 1) / TILE;
    std::vector<char> inked(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), 0);
    for (int y = 0; y < surface->h; ++y) {
        const auto* row
            = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        char* tiles = &inked[static_cast<std::size_t>(y / TILE) * static_cast<std::size_t>(columns)];
        // One pixel with any alpha at all marks its tile, so a tile left at 0 is wholly
        // transparent. CarryAlpha relies on this when it updates nothing outside the runs.
        for (int x = 0; x < surface->w; ++x)
            if (row[x] & format->Amask) tiles[x / TILE] = 1;
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    std::vector<int> runs;
    long long area = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns;) {
            if (!inked[static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(c)]) {
                ++c;
                continue;
            }
            int start = c;
            // The run ends at the first empty tile or at the row's end, and c stays there for the
            // next search. Runs never join across rows of tiles.
            while (c < columns
                && inked[static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(c)])
                ++c;
            int x = start * TILE, y = r * TILE;
            // Cut at the surface's edge, as the last tiles may reach beyond it. In the example of
            // 100 pixels, a run of columns 2 and 3 has x = 64 and w = 100 - 64 = 36.
            int w = std::min(c * TILE, surface->w) - x, h = std::min(y + TILE, surface->h) - y;
            runs.insert(runs.end(), {x, y, w, h});
            area += static_cast<long long>(w) * h;
        }
    // Widened to long long and double, so large surfaces cannot overflow the sum or the product. A
    // surface without any ink also ends up with an empty list, by way of the return below.
    if (static_cast<double>(area) > WORTH * surface->w * surface->h) return {};
    return runs;
}

// The pixels of the runs of an ARGB8888 surface, one run after another, row by row.
std::vector<std::uint32_t> InkPixels(SDL_Surface* argb, const std::vector<int>& runs)
{
    // Packed without gaps. CarryAlpha reads this with one advancing pointer, so the order of runs,
    // rows and pixels here must match the order there.
    std::vector<std::uint32_t> pixels;
    for (std::size_t i = 0; i + 3 < runs.size(); i += 4)
        for (int y = runs[i + 1]; y < runs[i + 1] + runs[i + 3]; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
            pixels.insert(pixels.end(), row + runs[i], row + runs[i] + runs[i + 2]);
        }
    return pixels;
}

}  // namespace

// Takes over the SDL texture, which the destructor destroys. The renderer is only remembered, not
// owned.
Texture::Texture(SDL_Renderer* renderer, SDL_Texture* texture, int width, int height, std::string picture, bool isMarker)
    : _renderer(renderer)
    , _texture(texture)
    , _width(width)
    , _height(height)
    , _picture(std::move(picture))
    , _isMarker(isMarker)
{
    Live().insert(this);
}

Texture::~Texture()
{
    Live().erase(this);
    if (_texture) SDL_DestroyTexture(_texture);
}

// The objects stay registered and keep their size and name, but have no SDL texture afterwards.
// SDL destroys a renderer's textures along with it, so this has to run while the renderer still
// exists.
void Texture::ReleaseAll(SDL_Renderer* renderer)
{
    for (Texture* texture : Live()) {
        if (texture->_renderer != renderer || !texture->_texture) continue;
        SDL_DestroyTexture(texture->_texture);
        // Keeps the destructor from destroying the same texture again, and makes CarryAlpha and
        // Mirror decline.
        texture->_texture = nullptr;
    }
}

// The surface stays the caller's to free. Null comes back for a missing renderer or surface and
// when SDL cannot make the texture.
std::shared_ptr<Texture> Texture::FromSurface(
    SDL_Renderer* renderer, SDL_Surface* surface, std::string picture, bool isMarker)
{
    if (!renderer || !surface) return nullptr;
    // An opaque picture goes up without an alpha channel: blended at a global alpha (a layer
    // fading in) it takes SDL's fast surface-alpha blitter instead of the per-pixel one.
    bool opaque = IsOpaque(surface);
    SDL_Texture* texture = nullptr;
    if (opaque && surface->format->format == SDL_PIXELFORMAT_ARGB8888) {
        // The same bytes read as RGB888 (its top byte unused): no converted copy on the way up.
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC, surface->w, surface->h);
        // A failed upload is not final: the texture is dropped and the general path below tries
        // again.
        if (texture && SDL_UpdateTexture(texture, nullptr, surface->pixels, surface->pitch) != 0) {
            SDL_DestroyTexture(texture);
            texture = nullptr;
        }
    }
    if (!texture) {
        // Only an opaque surface that has an alpha channel needs converting. If the conversion
        // fails, the surface goes up as it is, which looks the same but keeps its alpha channel.
        SDL_Surface* solid
            = opaque && surface->format->Amask ? SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB888, 0) : nullptr;
        texture = SDL_CreateTextureFromSurface(renderer, solid ? solid : surface);
        if (solid) SDL_FreeSurface(solid);
    }
    if (!texture) {
        Log::Error("[Render] Cannot make a texture for \"{}\": {}", picture, SDL_GetError());
        return nullptr;
    }
    // Opaque textures need blending as well, or a global alpha set on them would have no effect.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    auto made = std::make_shared<Texture>(renderer, texture, surface->w, surface->h, std::move(picture), isMarker);
    made->SetOpaque(opaque);
    if (!made->Opaque()) made->_inkRuns = InkRuns(surface);
    // Must follow the line that sets the runs, as they decide which pixels are copied.
    if (!made->_inkRuns.empty()) made->PrepareFading(surface);
    return made;
}

void Texture::PrepareFading(SDL_Surface* surface)
{
    // CarryAlpha uploads ARGB8888 values without converting them, so the texture itself must have
    // that format. On any return before the copy, _inkPixels stays empty and CarryAlpha reports
    // false.
    Uint32 format = 0;
    if (SDL_QueryTexture(_texture, &format, nullptr, nullptr, nullptr) != 0 || format != SDL_PIXELFORMAT_ARGB8888)
        return;
    // The rasteriser's surfaces are ARGB8888 already: read them in place.
    SDL_Surface* argb = surface->format->format == SDL_PIXELFORMAT_ARGB8888
        ? surface
        : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return;
    if (SDL_MUSTLOCK(argb) && SDL_LockSurface(argb) != 0) {
        if (argb != surface) SDL_FreeSurface(argb);
        return;
    }
    _inkPixels = InkPixels(argb, _inkRuns);
    if (SDL_MUSTLOCK(argb)) SDL_UnlockSurface(argb);
    if (argb != surface) SDL_FreeSurface(argb);
}

// Rewrites the ink with its alpha scaled, so the fade sits in the pixels instead of the texture's
// alpha modulation. It returns false when it cannot do so, and the caller then has to fade in
// another way.
bool Texture::CarryAlpha(std::uint8_t alpha) const
{
    if (_inkPixels.empty() || !_texture) return false;
    // Repeating the same alpha costs no upload.
    if (_carriedAlpha == alpha) return true;
    std::vector<std::uint32_t>& run = _run;
    // Each fade starts from the original pixels, not from the last result, so rounding does not
    // add up and 255 restores them exactly.
    const std::uint32_t* from = _inkPixels.data();
    for (std::size_t i = 0; i + 3 < _inkRuns.size(); i += 4) {
        SDL_Rect rect{_inkRuns[i], _inkRuns[i + 1], _inkRuns[i + 2], _inkRuns[i + 3]};
        run.resize(static_cast<std::size_t>(rect.w) * static_cast<std::size_t>(rect.h));
        // As SDL's global alpha would scale it.
        for (std::uint32_t& pixel : run) {
            const std::uint32_t source = *from++;
            // Only the top byte changes. A source of 0x80ffffff at alpha 128 gives 128 * 128 / 255
            // = 64, so 0x40ffffff.
            pixel = (((source >> 24) * alpha / 255) << 24) | (source & 0xffffffu);
        }
        if (SDL_UpdateTexture(_texture, &rect, run.data(), rect.w * 4) != 0) return false;
    }
    _carriedAlpha = alpha;
    return true;
}

// Returns null when there is nothing to flip or the renderer is unsuitable, and leaves this
// texture's modulation and the render target as they were found.
std::shared_ptr<Texture> Texture::Mirror(bool flipX, bool flipY) const
{
    if (!_texture || !_renderer || (!flipX && !flipY)) return nullptr;
    // The mirror copies the pixels as they are: without a fade's alpha in them.
    if (_carriedAlpha != 255 && !CarryAlpha(255)) return nullptr;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(_renderer, &info) != 0 || !(info.flags & SDL_RENDERER_SOFTWARE)
        || !(info.flags & SDL_RENDERER_TARGETTEXTURE))
        return nullptr;
    Uint32 format = 0;
    if (SDL_QueryTexture(_texture, &format, nullptr, nullptr, nullptr) != 0) return nullptr;
    SDL_Texture* mirror = SDL_CreateTexture(_renderer, format, SDL_TEXTUREACCESS_TARGET, _width, _height);
    if (!mirror) return nullptr;
    // A plain copy of every pixel, alpha included, whatever the texture's modulation holds.
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_GetTextureBlendMode(_texture, &blend);
    SDL_GetTextureColorMod(_texture, &r, &g, &b);
    SDL_GetTextureAlphaMod(_texture, &a);
    // With no blending, the new target's undefined contents cannot show through and the alpha is
    // copied instead of applied.
    SDL_SetTextureBlendMode(_texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(_texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(_texture, 255);
    SDL_Texture* previous = SDL_GetRenderTarget(_renderer);
    const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    bool drawn = SDL_SetRenderTarget(_renderer, mirror) == 0
        && SDL_RenderCopyEx(_renderer, _texture, nullptr, nullptr, 0, nullptr, static_cast<SDL_RendererFlip>(flip)) == 0;
    // Done whether or not the copy succeeded, as later drawing would otherwise land in the mirror.
    SDL_SetRenderTarget(_renderer, previous);
    SDL_SetTextureBlendMode(_texture, blend);
    SDL_SetTextureColorMod(_texture, r, g, b);
    SDL_SetTextureAlphaMod(_texture, a);
    if (!drawn) {
        Log::Warning("[Render] Cannot mirror \"{}\": {}", _picture, SDL_GetError());
        SDL_DestroyTexture(mirror);
        return nullptr;
    }
    SDL_SetTextureBlendMode(mirror, SDL_BLENDMODE_BLEND);
    auto made = std::make_shared<Texture>(_renderer, mirror, _width, _height, _picture, _isMarker);
    made->_opaque = _opaque;
    made->_inkRuns = _inkRuns;
    for (std::size_t i = 0; i + 3 < made->_inkRuns.size(); i += 4) {
        // Distance from the opposite edge: in a width of 100, a run at x = 0 with w = 32 moves to
        // 100 - 0 - 32 = 68. Width and height of the run stay the same.
        if (flipX) made->_inkRuns[i] = _width - _inkRuns[i] - _inkRuns[i + 2];
        if (flipY) made->_inkRuns[i + 1] = _height - _inkRuns[i + 1] - _inkRuns[i + 3];
    }
    return made;
}

}  // namespace Engine
