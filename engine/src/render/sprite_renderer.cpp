#include "engine/sprite_renderer.h"

#include "engine/render_context.h"
#include "engine/texture_cache.h"
#include "engine/transform.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

// Whether `tint` can be drawn from a texture with `baked` multiplied in (no channel above it).
bool Under(Color tint, Color baked)
{
    constexpr float SLACK = 1.0f / 512;
    return tint.r <= baked.r + SLACK && tint.g <= baked.g + SLACK && tint.b <= baked.b + SLACK
        && tint.a <= baked.a + SLACK;
}

}  // namespace

Vector2 SpriteRenderer::WorldSize() const { return size.x != 0 || size.y != 0 ? size : sprite.WorldSize(); }

Rect SpriteRenderer::Bounds() const
{
    Vector2 scale = GetTransform().LossyScale();
    Vector2 drawn = Vector2::Scale(WorldSize(), scale);
    Vector2 center = GetTransform().Position();
    float w = std::fabs(drawn.x), h = std::fabs(drawn.y);
    return {center.x - w / 2, center.y - h / 2, w, h};
}

void SpriteRenderer::Advance(float /*deltaTime*/)
{
    Vector2 drawn = Vector2::Scale(WorldSize(), GetTransform().LossyScale());
    if (drawn == _lastWorldSize) {
        if (_settledFrames < 1000) ++_settledFrames;
    } else {
        _lastWorldSize = drawn;
        _settledFrames = 0;
    }
    if (_colorSeen && color != _lastColor) _colorChanged = true;
    _colorSeen = true;
    _lastColor = color;
}

namespace {

// On the move, a texture serves while it is not much smaller nor much larger than what is shown
// (a squash); past that, another size.
constexpr float STRETCH = 1.25f, SHRINK = 0.5f;

bool Serves(int width, int height, float pixelsX, float pixelsY)
{
    return width * STRETCH >= pixelsX && height * STRETCH >= pixelsY && width * SHRINK <= pixelsX
        && height * SHRINK <= pixelsY;
}

}  // namespace

bool SpriteRenderer::PreparedSize(float pixelsX, float pixelsY, int& width, int& height) const
{
    // The smallest that serves: the least scaled down; below them all, the smallest.
    const Texture *best = nullptr, *smallest = nullptr;
    for (const auto& texture : _animatedTextures) {
        if (!texture || texture->Picture() != sprite.picture) continue;
        if (Serves(texture->Width(), texture->Height(), pixelsX, pixelsY) && (!best || texture->Width() < best->Width()))
            best = texture.get();
        if (!smallest || texture->Width() < smallest->Width()) smallest = texture.get();
    }
    if (!best && smallest && smallest->Width() >= pixelsX && smallest->Height() >= pixelsY) best = smallest;
    if (!best) return false;
    width = best->Width();
    height = best->Height();
    return true;
}

bool SpriteRenderer::FetchTexture(RenderContext& context, Vector2 drawn)
{
    constexpr int SETTLED = 3;
    const CameraProjection& camera = context.GetCamera();
    float pixelsX = std::fabs(drawn.x * camera.PixelsPerUnitX()), pixelsY = std::fabs(drawn.y * camera.PixelsPerUnitY());
    // (No picture is rasterised beyond the largest window side; a larger draw scales it up.)
    int exactWidth = std::clamp(
        static_cast<int>(std::lround(std::min(pixelsX, TextureCache::MAX_SIDE_F))), 1, TextureCache::MAX_SIDE);
    int exactHeight = std::clamp(
        static_cast<int>(std::lround(std::min(pixelsY, TextureCache::MAX_SIDE_F))), 1, TextureCache::MAX_SIDE);
    bool live = _texture && _texture->Sdl() && _texture->GetRenderer() == context.Sdl();
    bool usable = live && _texture->Picture() == sprite.picture;
    // A picture switched while the size moves (a face changed mid-squash) takes the size in hand,
    // where the prepared moods wait.
    bool switched = live && !usable;
    bool sizeHeld = _settledFrames >= SETTLED && camera.PixelsPerUnitY() == _lastPixelsPerUnit;
    _lastPixelsPerUnit = camera.PixelsPerUnitY();
    // A first draw, and a size that has held, get a texture of exactly the size shown; a size on
    // the move, a few shared sizes of a ladder.
    bool exact = !(usable || switched) || sizeHeld || (_textureWidth == exactWidth && _textureHeight == exactHeight);
    int width = exactWidth, height = exactHeight;
    if (!exact) {
        // On the move, the texture in hand serves while it is not much smaller nor much larger
        // than what is shown (a squash); past that, a size prepared for the animation, else a
        // rung of the ladder.
        if (Serves(_textureWidth, _textureHeight, pixelsX, pixelsY)) {
            width = _textureWidth;
            height = _textureHeight;
        } else if (!PreparedSize(pixelsX, pixelsY, width, height)) {
            TextureCache::NearSize(pixelsX, pixelsY, width, height);
        }
    }
    // A constant tint (one that never changed while shown) is multiplied into the picture once
    // instead of into every frame's copy. When it changes, the baked texture still serves while
    // the new tint is no stronger than the baked one in every channel (a fade out).
    Color tint = RenderContext::Snapped(color);
    bool constant = !_colorChanged && (!_colorSeen || color == _lastColor);
    Color baked = exact && constant && tint.a > 0 ? tint : Color::White();
    bool inHand = usable && width == _textureWidth && height == _textureHeight;
    if (inHand && (!exact || !constant) && Under(tint, _textureTint)) baked = _textureTint;
    if (!usable || width != _textureWidth || height != _textureHeight || baked != _textureTint) {
        _texture = context.Textures().Get(sprite.picture, width, height, baked);
        _textureWidth = width;
        _textureHeight = height;
        _textureTint = baked;
    }
    return _texture != nullptr;
}

Color SpriteRenderer::DrawTint() const
{
    // The baked part of the tint is in the pixels already.
    Color tint = RenderContext::Snapped(color);
    auto rest = [](float wanted, float baked) { return baked > 0 ? Mathf::Clamp01(wanted / baked) : 0.0f; };
    return RenderContext::Snapped({rest(tint.r, _textureTint.r), rest(tint.g, _textureTint.g),
        rest(tint.b, _textureTint.b), rest(tint.a, _textureTint.a)});
}

void SpriteRenderer::Prepare(RenderContext& context)
{
    // A layer still transparent is prepared too: it fades in later.
    if (sprite.empty()) return;
    Vector2 drawn = Vector2::Scale(WorldSize(), GetTransform().LossyScale());
    if (drawn.x == 0 || drawn.y == 0) return;
    FetchTexture(context, drawn);
    _alternateTextures.clear();
    const CameraProjection& camera = context.GetCamera();
    _animatedTextures.clear();
    float smallest = std::min(animatedScales.x, animatedScales.y), largest = std::max(animatedScales.x, animatedScales.y);
    const bool animated = smallest >= 0 && largest > 0 && (smallest != 1 || largest != 1);
    // The sizes an animation passes, from the largest down, each half the one before: each
    // serves from half its size up to a little above it, as a texture on the move does.
    auto prepareAnimated = [&](const std::string& picture, float restX, float restY) {
        constexpr int MOST = 6;
        int made = 0;
        for (float s = std::max(largest, 1.0f); made < MOST; s *= SHRINK, ++made) {
            int width = std::clamp(static_cast<int>(std::lround(std::min(restX * s, TextureCache::MAX_SIDE_F))), 1,
                TextureCache::MAX_SIDE);
            int height = std::clamp(static_cast<int>(std::lround(std::min(restY * s, TextureCache::MAX_SIDE_F))), 1,
                TextureCache::MAX_SIDE);
            _animatedTextures.push_back(context.Textures().Get(picture, width, height));
            if (s * SHRINK <= smallest || width == 1 || height == 1) break;
        }
    };
    if (animated)
        prepareAnimated(
            sprite.picture, std::fabs(drawn.x * camera.PixelsPerUnitX()), std::fabs(drawn.y * camera.PixelsPerUnitY()));
    for (const Sprite& alternate : alternates) {
        if (alternate.empty()) continue;
        // As it will be drawn: this renderer's size, else the picture's own, else the one it replaces.
        Vector2 world = size.x != 0 || size.y != 0 ? size
            : alternate.size != Vector2{}          ? alternate.size
            : sprite.size != Vector2{}             ? sprite.size
                                                   : alternate.WorldSize();
        Vector2 shown = Vector2::Scale(world, GetTransform().LossyScale());
        int width = std::max(1, static_cast<int>(std::lround(std::fabs(shown.x * camera.PixelsPerUnitX()))));
        int height = std::max(1, static_cast<int>(std::lround(std::fabs(shown.y * camera.PixelsPerUnitY()))));
        _alternateTextures.push_back(context.Textures().Get(alternate.picture, width, height));
        if (animated)
            prepareAnimated(alternate.picture, std::fabs(shown.x * camera.PixelsPerUnitX()),
                std::fabs(shown.y * camera.PixelsPerUnitY()));
    }
}

bool SpriteRenderer::CoversTarget(const RenderContext& context) const
{
    if (sprite.empty() || RenderContext::Snapped(color).a < 1 || !_texture || !_texture->Opaque() || !_texture->Sdl()
        || _texture->Picture() != sprite.picture)
        return false;
    const Transform& t = GetTransform();
    if (std::fmod(std::fabs(t.Rotation()), 360.0f) > 1e-3f) return false;
    Vector2 drawn = Vector2::Scale(WorldSize(), t.LossyScale());
    float width = std::fabs(drawn.x) * context.GetCamera().PixelsPerUnitX();
    float height = std::fabs(drawn.y) * context.GetCamera().PixelsPerUnitY();
    Vector2 at = context.WorldToTarget(t.Position());
    return context.CoversTarget({at.x - width / 2, at.y - height / 2, width, height});
}

void SpriteRenderer::Draw(RenderContext& context)
{
    if (sprite.empty() || color.a <= 0) return;
    const Transform& t = GetTransform();
    Vector2 center = t.Position();
    Vector2 drawn = Vector2::Scale(WorldSize(), t.LossyScale());
    if (drawn.x == 0 || drawn.y == 0) return;
    if (!context.AcceptsSprite(center, drawn)) return;
    float radius = 0.5f * std::sqrt(drawn.x * drawn.x + drawn.y * drawn.y);
    if (!context.IsVisible(center, radius)) return;
    if (!FetchTexture(context, drawn)) return;
    const float rotation = t.Rotation();
    const bool mirrorX = flipX != (drawn.x < 0), mirrorY = flipY != (drawn.y < 0);
    if ((mirrorX || mirrorY) && rotation == 0) {
        if (_mirroredFrom != _texture || _mirroredX != mirrorX || _mirroredY != mirrorY) {
            _mirrored = _texture->Mirror(mirrorX, mirrorY);
            _mirroredFrom = _texture;
            _mirroredX = mirrorX;
            _mirroredY = mirrorY;
        }
        if (_mirrored && _mirrored->Sdl()) {
            context.DrawSprite(*_mirrored, center, {std::fabs(drawn.x), std::fabs(drawn.y)}, rotation, DrawTint());
            return;
        }
    }
    context.DrawSprite(*_texture, center, drawn, rotation, DrawTint(), flipX, flipY);
}

void SpriteRenderer::OnHidden()
{
    // A hidden sprite lets its texture be purged; it is fetched again when shown. The sizes
    // prepared for its animation stay: it is hidden until the animation shows it again.
    _texture.reset();
    _mirrored.reset();
    _mirroredFrom.reset();
    _alternateTextures.clear();
}

}  // namespace Engine
