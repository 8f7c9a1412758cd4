#pragma once
// Draws a sprite at its object's world position, rotation and scale: tinted by `color` (alpha
// included), mirrored by flipX / flipY, ordered by sortingLayer / sortingOrder (Drawable).
//
// The picture is rasterised for the size it takes on screen, so it stays sharp at any pixel
// density: the first draw and a size that has held for a few frames get a texture of exactly
// the size shown, copied unscaled; while its size changes (a squash, a pulse) it uses a few
// shared sizes from a ladder. A tint that holds is baked into the texture. A mirrored sprite
// draws its texture mirrored once, where the renderer would mirror every copy in software.

#include "engine/color_target.h"
#include "engine/drawable.h"
#include "engine/math.h"
#include "engine/sprite.h"
#include "engine/texture.h"

#include <memory>
#include <vector>

namespace Engine {

class SpriteRenderer : public Drawable, public IColorTarget {
public:
    Sprite sprite;
    Color color = Color::White();
    // Tweens and animation clips fade and tint through these.
    Color GetColor() const override { return color; }
    void SetColor(Color c) override { color = c; }
    Vector2 size{};  // world units before the transform's scale; zero: the sprite's own size
    bool flipX = false;
    bool flipY = false;
    // Other pictures this renderer shows in turn (a face's moods, a flipbook's frames): Prepare
    // rasterises them too, at the size they will be drawn, so a switch costs nothing.
    std::vector<Sprite> alternates;
    // The smallest and largest scale an animation will draw it at, relative to its scale when
    // prepared (a puff growing, a bounce squashing): Prepare rasterises the few sizes that cover
    // the range, so the animation draws them scaled instead of rasterising as it plays.
    Vector2 animatedScales{1, 1};

    // The size drawn before the transform's scale: `size`, else the sprite's.
    Vector2 WorldSize() const;
    // The world rectangle covered (scale applied, rotation ignored).
    Rect Bounds() const;
    // The texture of the last drawn frame (tests, the interface's copy of the hero).
    const std::shared_ptr<Texture>& GetTexture() const { return _texture; }

    void Advance(float deltaTime) override;
    void Draw(RenderContext& context) override;
    void Prepare(RenderContext& context) override;
    bool CoversTarget(const RenderContext& context) const override;

protected:
    void OnHidden() override;

private:
    // The texture for a drawn world size (scale applied); false when there is none.
    bool FetchTexture(RenderContext& context, Vector2 drawn);
    // What is left of the tint to apply when copying the texture.
    Color DrawTint() const;
    // A prepared size that can be drawn at this many pixels; false when none.
    bool PreparedSize(float pixelsX, float pixelsY, int& width, int& height) const;

    std::shared_ptr<Texture> _texture;
    // `_texture` mirrored as last drawn (null where the renderer mirrors its copies itself).
    std::shared_ptr<Texture> _mirrored;
    std::shared_ptr<Texture> _mirroredFrom;
    bool _mirroredX = false;
    bool _mirroredY = false;
    std::vector<std::shared_ptr<Texture>> _alternateTextures;
    std::vector<std::shared_ptr<Texture>> _animatedTextures;  // sizes covering animatedScales
    Color _textureTint = Color::White();
    Color _lastColor = Color::White();
    bool _colorSeen = false;     // Advance has seen a colour
    bool _colorChanged = false;  // the colour changed while shown
    int _textureWidth = 0;
    int _textureHeight = 0;
    Vector2 _lastWorldSize;
    int _settledFrames = 0;  // frames the drawn world size has held
    float _lastPixelsPerUnit = 0;
};

}  // namespace Engine
