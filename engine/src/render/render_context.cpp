/*
 * Turns sprites, textures, filled rectangles and meshes into SDL render calls and counts them. A
 * sprite is converted from world units to target pixels and passed on to the texture draw, while
 * fills and meshes come in target pixels already. Geometry that is not finite or is absurdly large
 * is dropped before it reaches SDL. While a recording list is set, a draw that gets through is
 * also appended to it, and replaying that list later issues the draws in the same order.
 */
#include "engine/render_context.h"

#include "engine/draw_record.h"
#include "engine/log.h"
#include "engine/texture_cache.h"

#include <SDL.h>

#include <atomic>
#include <cmath>

namespace Engine {
namespace {

// Clamps before scaling, so out-of-range colours saturate instead of wrapping in the byte. It
// rounds to nearest: 0.5 gives 127.5 and so 128.
Uint8 Channel(float value) { return static_cast<Uint8>(std::lround(Mathf::Clamp01(value) * 255)); }

std::vector<RecordedDraw>* g_recording = nullptr;

void Tint(SDL_Texture* texture, Color tint)
{
    // The modulation stays on the SDL texture after the draw, so it has to be set again for each
    // use or the previous user's tint would show.
    SDL_SetTextureColorMod(texture, Channel(tint.r), Channel(tint.g), Channel(tint.b));
    SDL_SetTextureAlphaMod(texture, Channel(tint.a));
}

// Beyond these the numbers mean a broken transform, camera or asset, not something to draw: SDL
// turns coordinates into ints and its software renderer would write outside the frame.
constexpr float MAX_WORLD_UNITS = 1e6f;
constexpr float MAX_TARGET_PIXELS = 1e7f;

// NaN and both infinities fail, and the limit itself still passes.
bool Sane(float value, float limit) { return std::isfinite(value) && std::fabs(value) <= limit; }

// One line a run: a broken value is drawn every frame.
bool Refuse(const char* what, float a, float b, float c, float d)
{
    static std::atomic<bool> logged{false};
    // exchange returns the old value, so a single caller logs even if several threads get here
    // together. The flag is shared by sprites, textures, rectangles and meshes: whichever is
    // refused first silences the rest.
    if (!logged.exchange(true))
        Log::Error("[Renderer] Refused to draw {} with non-finite or absurd geometry ({}, {}, {}, {}); such draws are "
                   "skipped from now on",
            what, a, b, c, d);
    // The constant false lets a check end with a return of this call.
    return false;
}

// Negative sizes pass, since the limit applies to the absolute value.
bool SaneTarget(const char* what, float x, float y, float width, float height)
{
    if (Sane(x, MAX_TARGET_PIXELS) && Sane(y, MAX_TARGET_PIXELS) && Sane(width, MAX_TARGET_PIXELS)
        && Sane(height, MAX_TARGET_PIXELS))
        return true;
    return Refuse(what, x, y, width, height);
}

}  // namespace

// The list is borrowed and appended to, never cleared here. It must stay alive until this is
// called again with another list or with null, which stops the recording.
void RecordDraws(std::vector<RecordedDraw>* list) { g_recording = list; }

// Records hold raw texture pointers, so the textures must still exist when the list is replayed.
void ReplayDraws(SDL_Renderer* renderer, const std::vector<RecordedDraw>& draws)
{
    for (const RecordedDraw& d : draws) {
        switch (d.kind) {
        case RecordedDraw::Kind::Copy:
            SDL_SetTextureColorMod(d.texture, d.tint.r, d.tint.g, d.tint.b);
            SDL_SetTextureAlphaMod(d.texture, d.tint.a);
            SDL_SetTextureBlendMode(d.texture, d.blend);
            // The null source means the whole texture, and the null centre makes it turn about the
            // middle of the target.
            SDL_RenderCopyExF(renderer, d.texture, nullptr, &d.target, d.angle, nullptr, d.flip);
            break;
        case RecordedDraw::Kind::Fill:
            SDL_SetRenderDrawBlendMode(renderer, d.blend);
            SDL_SetRenderDrawColor(renderer, d.tint.r, d.tint.g, d.tint.b, d.tint.a);
            SDL_RenderFillRectF(renderer, &d.target);
            break;
        case RecordedDraw::Kind::Geometry:
            SDL_RenderGeometry(renderer, d.texture, d.vertices.data(), static_cast<int>(d.vertices.size()),
                d.indices.data(), static_cast<int>(d.indices.size()));
            break;
        }
    }
}

RenderContext::RenderContext(SDL_Renderer* renderer, TextureCache& textures, TextRenderer& text,
    const CameraProjection& camera, int targetWidth, int targetHeight)
    : _renderer(renderer)
    , _textures(textures)
    , _text(text)
    , _camera(camera)
    , _targetWidth(targetWidth)
    , _targetHeight(targetHeight)
{
}

// Tests the square around the circle against the camera's world rectangle, so something just off a
// corner may still count as visible. Touching an edge counts too: with a view starting at x 0 and
// a radius of 2, a centre at -2 is visible and one at -2.1 is not.
bool RenderContext::IsVisible(Vector2 worldCenter, float worldRadius) const
{
    Rect view = _camera.WorldRect();
    return worldCenter.x + worldRadius >= view.x && worldCenter.x - worldRadius <= view.x + view.width
        && worldCenter.y + worldRadius >= view.y && worldCenter.y - worldRadius <= view.y + view.height;
}

bool RenderContext::AcceptsSprite(Vector2 center, Vector2 worldSize) const
{
    if (Sane(center.x, MAX_WORLD_UNITS) && Sane(center.y, MAX_WORLD_UNITS) && Sane(worldSize.x, MAX_WORLD_UNITS)
        && Sane(worldSize.y, MAX_WORLD_UNITS))
        return true;
    return Refuse("a sprite", center.x, center.y, worldSize.x, worldSize.y);
}

void RenderContext::DrawSprite(const Texture& texture, Vector2 center, Vector2 worldSize, float rotationDegrees,
    Color tint, bool flipX, bool flipY)
{
    if (!AcceptsSprite(center, worldSize)) return;
    // A negative size means mirrored. Toggling rather than setting lets it cancel out with a flip
    // the caller asked for.
    if (worldSize.x < 0) flipX = !flipX;
    if (worldSize.y < 0) flipY = !flipY;
    float width = std::fabs(worldSize.x) * _camera.PixelsPerUnitX();
    float height = std::fabs(worldSize.y) * _camera.PixelsPerUnitY();
    Vector2 at = WorldToTarget(center);
    Rect target{at.x - width / 2, at.y - height / 2, width, height};
    // For example, a 64 pixel wide texture asked for at 64.3 is drawn at exactly 64, and with its
    // centre at 100.4 its left edge goes from 68.4 to 68. The exact size also lets DrawTexture
    // take its unscaled path.
    if (std::fabs(width - texture.Width()) < 0.5f && std::fabs(height - texture.Height()) < 0.5f) {
        // A texture of the drawn size goes to whole pixels: a crisp, unscaled copy.
        target = {std::round(at.x - texture.Width() / 2.0f), std::round(at.y - texture.Height() / 2.0f),
            static_cast<float>(texture.Width()), static_cast<float>(texture.Height())};
    }
    // The sign changes because DrawTexture takes clockwise degrees.
    DrawTexture(texture, target, tint, -rotationDegrees, flipX, flipY);
}

// Alpha close enough to full becomes exactly 1, which DrawTexture needs to choose its plain copy.
Color RenderContext::Snapped(Color tint)
{
    if (tint.a >= OPAQUE_ALPHA) tint.a = 1;
    return tint;
}

void RenderContext::DrawTexture(
    const Texture& texture, const Rect& target, Color tint, float clockwiseDegrees, bool flipX, bool flipY)
{
    tint = Snapped(tint);
    // Empty targets and invisible tints are ordinary and leave without a log line. NaN compares
    // false here and so goes on to the check below, which reports it.
    if (tint.a <= 0 || target.width <= 0 || target.height <= 0) return;
    if (!SaneTarget("a texture", target.x, target.y, target.width, target.height)) return;
    // An opaque picture drawn at full alpha hides what is behind it: a plain copy, no blending
    // (the texture's other users expect blending back afterwards).
    bool copy = texture.Opaque() && tint.a >= 1;
    SDL_Texture* sdl = texture.Sdl();
    // When the texture takes the alpha on itself, the tint returns to full so that the fade is not
    // applied twice. The copy decision is already made by then, so this 1 cannot turn a faded
    // picture into an unblended copy.
    if (!copy && texture.CarryAlpha(Channel(tint.a))) tint.a = 1;
    Tint(sdl, tint);
    if (copy) SDL_SetTextureBlendMode(sdl, SDL_BLENDMODE_NONE);
    texture.Touch(_textures.Now());
    SDL_FRect rect{target.x, target.y, target.width, target.height};
    int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    const std::vector<int>& runs = texture.GetInkRuns();
    bool unscaled
        = target.width == static_cast<float>(texture.Width()) && target.height == static_cast<float>(texture.Height());
    // The runs are groups of four, x, y, width and height in texture pixels. They serve as target
    // offsets only at scale one without turn or flip: a tile at x 32 of a picture drawn at 100
    // lands at 132.
    if (clockwiseDegrees == 0 && flip == 0 && unscaled && !runs.empty()) {
        // A mostly clear picture copied unscaled: only its tiles that hold something.
        for (std::size_t i = 0; i + 3 < runs.size(); i += 4) {
            SDL_Rect src{runs[i], runs[i + 1], runs[i + 2], runs[i + 3]};
            SDL_FRect dst{target.x + static_cast<float>(src.x), target.y + static_cast<float>(src.y),
                static_cast<float>(src.w), static_cast<float>(src.h)};
            SDL_RenderCopyF(_renderer, sdl, &src, &dst);
        }
    } else if (clockwiseDegrees == 0 && flip == 0)
        SDL_RenderCopyF(_renderer, sdl, nullptr, &rect);
    else
        SDL_RenderCopyExF(_renderer, sdl, nullptr, &rect, clockwiseDegrees, nullptr, static_cast<SDL_RendererFlip>(flip));
    if (copy) SDL_SetTextureBlendMode(sdl, SDL_BLENDMODE_BLEND);
    // One record stands for the whole picture even when it was drawn in tiles, and it keeps the
    // tint as adjusted above.
    if (g_recording) {
        RecordedDraw d;
        d.texture = sdl;
        d.target = rect;
        d.tint = {Channel(tint.r), Channel(tint.g), Channel(tint.b), Channel(tint.a)};
        d.blend = copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        d.angle = clockwiseDegrees;
        d.flip = static_cast<SDL_RendererFlip>(flip);
        g_recording->push_back(std::move(d));
    }
    ++_drawCalls;
}

void RenderContext::FillRect(const Rect& target, Color color)
{
    if (color.a <= 0) return;
    if (!SaneTarget("a rectangle", target.x, target.y, target.width, target.height)) return;
    // Alpha is not snapped here: 0.999 still blends, although its channel value rounds to 255.
    SDL_SetRenderDrawBlendMode(_renderer, color.a < 1 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a));
    SDL_FRect rect{target.x, target.y, target.width, target.height};
    SDL_RenderFillRectF(_renderer, &rect);
    if (g_recording) {
        RecordedDraw d;
        d.kind = RecordedDraw::Kind::Fill;
        d.target = rect;
        d.tint = {Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a)};
        d.blend = color.a < 1 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
        g_recording->push_back(std::move(d));
    }
    ++_drawCalls;
}

void RenderContext::DrawGeometry(
    const Texture* texture, const SDL_Vertex* vertices, int vertexCount, const int* indices, int indexCount)
{
    if (vertexCount <= 0) return;
    // One bad vertex drops the whole mesh, before any SDL state is touched.
    for (int i = 0; i < vertexCount; ++i)
        if (!SaneTarget("a mesh", vertices[i].position.x, vertices[i].position.y, 0, 0)) return;
    SDL_Texture* sdlTexture = nullptr;
    if (texture) {
        sdlTexture = texture->Sdl();
        // The texture may still carry the tint of an earlier draw, so it is reset to leave the
        // vertex colours unchanged.
        Tint(sdlTexture, Color::White());
        SDL_SetTextureBlendMode(sdlTexture, SDL_BLENDMODE_BLEND);
        texture->Touch(_textures.Now());
    } else {
        // Without a texture SDL blends geometry by the renderer's draw mode, which an opaque
        // FillRect leaves at none.
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    }
    SDL_RenderGeometry(_renderer, sdlTexture, vertices, vertexCount, indices, indexCount);
    if (g_recording) {
        RecordedDraw d;
        d.kind = RecordedDraw::Kind::Geometry;
        d.texture = sdlTexture;
        // Copied, because the caller's arrays need to last only for this call.
        d.vertices.assign(vertices, vertices + vertexCount);
        if (indices) d.indices.assign(indices, indices + indexCount);
        g_recording->push_back(std::move(d));
    }
    ++_drawCalls;
}

}  // namespace Engine
