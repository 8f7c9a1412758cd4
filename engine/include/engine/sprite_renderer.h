#pragma once
// Draws a sprite at its object's world position, rotation and scale: tinted by `color` (alpha
// included), mirrored by flipX / flipY, ordered by sortingLayer / sortingOrder (Drawable).
//
// The picture is rasterised for the size it takes on screen, so it stays sharp at any pixel
// density: while its size changes (a squash, a pulse) it uses a few shared sizes from a ladder,
// and once its size has held for a few frames, a texture of exactly its size, copied unscaled.

#include "engine/color_target.h"
#include "engine/drawable.h"
#include "engine/math.h"
#include "engine/sprite.h"
#include "engine/texture.h"

#include <memory>

namespace Engine {

class SpriteRenderer : public Drawable, public IColorTarget {
public:
    Sprite sprite;
    Color color = Color::White();
    // Tweens and animation clips fade and tint through these.
    Color GetColor() const override { return color; }
    void SetColor(Color c) override { color = c; }
    Vector2 size{};      // world units before the transform's scale; zero: the sprite's own size
    bool flipX = false;
    bool flipY = false;

    // The size drawn before the transform's scale: `size`, else the sprite's.
    Vector2 WorldSize() const;
    // The world rectangle covered (scale applied, rotation ignored).
    Rect bounds() const;
    // The texture of the last drawn frame (tests, the interface's copy of the hero).
    const std::shared_ptr<Texture>& texture() const { return _texture; }

    void Advance(float deltaTime) override;
    void Draw(RenderContext& context) override;

protected:
    void OnHidden() override;

private:
    std::shared_ptr<Texture> _texture;
    int _textureWidth = 0;
    int _textureHeight = 0;
    Vector2 _lastWorldSize;
    int _settledFrames = 0;  // frames the drawn world size has held
    float _lastPixelsPerUnit = 0;
};

}  // namespace Engine
