#pragma once
// What a drawable draws with during one frame: the SDL renderer, the camera's projection, the
// texture cache and the text renderer, and drawing helpers in world units or target pixels.
// Valid only for the Draw call (or overlay) it is given to.

#include "engine/camera_projection.h"
#include "engine/math.h"
#include "engine/texture.h"

#include <cstddef>

struct SDL_Renderer;
struct SDL_Vertex;

namespace Engine {

class TextureCache;
class TextRenderer;

class RenderContext {
public:
    RenderContext(SDL_Renderer* renderer, TextureCache& textures, TextRenderer& text, const CameraProjection& camera,
        int targetWidth, int targetHeight);

    SDL_Renderer* Sdl() const { return _renderer; }
    TextureCache& Textures() const { return _textures; }
    TextRenderer& Text() const { return _text; }
    const CameraProjection& GetCamera() const { return _camera; }
    int TargetWidth() const { return _targetWidth; }
    int TargetHeight() const { return _targetHeight; }

    // World helpers. A world point to target pixels (y down), and whether a circle of the world
    // touches the camera's view (for skipping what is off screen).
    Vector2 WorldToTarget(Vector2 world) const { return _camera.WorldToTarget(world); }
    bool IsVisible(Vector2 worldCenter, float worldRadius) const;
    // False (with one error line a run) for a sprite placed or sized non-finitely or beyond a
    // million world units: a broken transform or asset, not something to rasterize or draw.
    bool AcceptsSprite(Vector2 center, Vector2 worldSize) const;
    // `texture` centred at `center`, `worldSize` wide and high (a negative side mirrors),
    // rotated counter-clockwise by `rotationDegrees`, tinted by `tint` (alpha included).
    void DrawSprite(const Texture& texture, Vector2 center, Vector2 worldSize, float rotationDegrees, Color tint,
        bool flipX = false, bool flipY = false);

    // Target-pixel helpers (y down), for overlays and the interface.
    void DrawTexture(const Texture& texture, const Rect& target, Color tint = Color::White(),
        float clockwiseDegrees = 0, bool flipX = false, bool flipY = false);
    void FillRect(const Rect& target, Color color);
    // Triangles in target pixels; `texture` may be null (vertex colours only).
    void DrawGeometry(
        const Texture* texture, const SDL_Vertex* vertices, int vertexCount, const int* indices, int indexCount);

    std::size_t DrawCalls() const { return _drawCalls; }

    // Alphas this close to 1 are drawn as 1: nothing shows through them anyway, and an opaque
    // draw is a plain copy that can hide what is behind it.
    static constexpr float OPAQUE_ALPHA = 0.995f;
    static Color Snapped(Color tint);
    // Whether an axis-aligned rectangle of target pixels covers the whole target.
    bool CoversTarget(const Rect& target) const
    {
        return target.x <= 0 && target.y <= 0 && target.x + target.width >= _targetWidth
            && target.y + target.height >= _targetHeight;
    }

private:
    SDL_Renderer* _renderer;
    TextureCache& _textures;
    TextRenderer& _text;
    CameraProjection _camera;
    int _targetWidth;
    int _targetHeight;
    std::size_t _drawCalls = 0;
};

}  // namespace Engine
