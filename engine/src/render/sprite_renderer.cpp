#include "engine/sprite_renderer.h"

#include "engine/render_context.h"
#include "engine/texture_cache.h"
#include "engine/transform.h"

#include <algorithm>
#include <cmath>

namespace Engine {

Vector2 SpriteRenderer::WorldSize() const { return size.x != 0 || size.y != 0 ? size : sprite.WorldSize(); }

Rect SpriteRenderer::bounds() const
{
    Vector2 scale = transform().lossyScale();
    Vector2 drawn = Vector2::Scale(WorldSize(), scale);
    Vector2 center = transform().position();
    float w = std::fabs(drawn.x), h = std::fabs(drawn.y);
    return {center.x - w / 2, center.y - h / 2, w, h};
}

void SpriteRenderer::Advance(float /*deltaTime*/)
{
    Vector2 drawn = Vector2::Scale(WorldSize(), transform().lossyScale());
    if (drawn == _lastWorldSize) {
        if (_settledFrames < 1000) ++_settledFrames;
    } else {
        _lastWorldSize = drawn;
        _settledFrames = 0;
    }
}

void SpriteRenderer::Draw(RenderContext& context)
{
    if (sprite.empty() || color.a <= 0) return;
    const Transform& t = transform();
    Vector2 center = t.position();
    Vector2 drawn = Vector2::Scale(WorldSize(), t.lossyScale());
    if (drawn.x == 0 || drawn.y == 0) return;
    if (!context.AcceptsSprite(center, drawn)) return;
    float radius = 0.5f * std::sqrt(drawn.x * drawn.x + drawn.y * drawn.y);
    if (!context.IsVisible(center, radius)) return;

    const CameraProjection& camera = context.camera();
    constexpr int SETTLED = 3;
    float pixelsX = std::fabs(drawn.x * camera.PixelsPerUnitX()), pixelsY = std::fabs(drawn.y * camera.PixelsPerUnitY());
    bool settled = _settledFrames >= SETTLED && camera.PixelsPerUnitY() == _lastPixelsPerUnit;
    _lastPixelsPerUnit = camera.PixelsPerUnitY();
    int width = 1, height = 1;
    if (settled) {
        width = std::clamp(static_cast<int>(std::lround(std::min(pixelsX, TextureCache::MAX_SIDE_F))), 1, TextureCache::MAX_SIDE);
        height = std::clamp(static_cast<int>(std::lround(std::min(pixelsY, TextureCache::MAX_SIDE_F))), 1, TextureCache::MAX_SIDE);
    } else {
        TextureCache::NearSize(pixelsX, pixelsY, width, height);
    }
    if (!_texture || !_texture->sdl() || _texture->renderer() != context.sdl() || width != _textureWidth || height != _textureHeight || _texture->picture() != sprite.picture) {
        _texture = context.textures().Get(sprite.picture, width, height);
        _textureWidth = width;
        _textureHeight = height;
    }
    if (_texture) context.DrawSprite(*_texture, center, drawn, t.rotation(), color, flipX, flipY);
}

void SpriteRenderer::OnHidden()
{
    // A hidden sprite lets its texture be purged; it is fetched again when shown.
    _texture.reset();
}

}  // namespace Engine
