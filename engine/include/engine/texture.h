#pragma once
// A picture uploaded to one SDL renderer at one pixel size. Owned through shared_ptr by the
// texture cache and by whoever draws it. When its renderer goes (Texture::ReleaseAll), the
// texture becomes empty (Sdl() is null) and holders fetch a new one.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace Engine {

class Texture {
public:
    // Takes ownership of `texture`, made by `renderer`.
    Texture(SDL_Renderer* renderer, SDL_Texture* texture, int width, int height, std::string picture, bool isMarker);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Uploads a straight-alpha surface (the surface stays the caller's). Null when SDL refuses.
    static std::shared_ptr<Texture> FromSurface(
        SDL_Renderer* renderer, SDL_Surface* surface, std::string picture, bool isMarker = false);

    // This texture mirrored across (flipX) and/or up and down (flipY), drawn once into a texture
    // of its own: for renderers that mirror in software on every copy (SDL's software renderer
    // goes through a scratch surface each time). Null where that does not pay (a GPU renderer)
    // or SDL refuses; then copy this one flipped.
    std::shared_ptr<Texture> Mirror(bool flipX, bool flipY) const;

    // Destroys the SDL textures of every Texture made by `renderer`; call before destroying it.
    static void ReleaseAll(SDL_Renderer* renderer);

    SDL_Texture* Sdl() const { return _texture; }
    SDL_Renderer* GetRenderer() const { return _renderer; }
    int Width() const { return _width; }
    int Height() const { return _height; }
    const std::string& Picture() const { return _picture; }
    // True when the picture was missing or damaged and this is the magenta marker.
    bool IsMarker() const { return _isMarker; }
    // True when every pixel is fully opaque: drawn untinted, it hides whatever it covers and
    // needs no blending.
    bool Opaque() const { return _opaque; }
    void SetOpaque(bool opaque) { _opaque = opaque; }
    // A mostly clear picture (stars on a night sky, clouds) as the runs of its tiles that hold
    // any pixel, as x, y, width, height in texture pixels; empty when the picture is mostly
    // covered (drawn whole). Copied unscaled, the runs alone give the same picture for less.
    const std::vector<int>& GetInkRuns() const { return _inkRuns; }
    static constexpr int INK_TILE = 32;
    // A mostly clear picture drawn at a global alpha below 1 (a layer fading) is drawn with that
    // alpha in its pixels: SDL blends per-pixel alpha quickly, but per-pixel alpha times a global
    // alpha only through its slow generic path. CarryAlpha rewrites the ink runs (from a copy of
    // their pixels kept with the picture) when the alpha differs from the last one; draw the
    // texture unmodulated after it. False for a picture without ink runs (modulate it instead).
    bool CarryAlpha(std::uint8_t alpha) const;
    // When it was last fetched or drawn, in real seconds (the cache purges what is not drawn).
    double LastUsed() const { return _lastUsed; }
    void Touch(double now) const { _lastUsed = now; }

private:
    void PrepareFading(SDL_Surface* surface);

    SDL_Renderer* _renderer;
    SDL_Texture* _texture;
    int _width;
    int _height;
    std::string _picture;
    bool _isMarker;
    bool _opaque = false;
    std::vector<int> _inkRuns;
    std::vector<std::uint32_t> _inkPixels;    // ARGB8888, the runs' pixels one run after another
    mutable int _carriedAlpha = 255;          // the alpha the texture's pixels carry
    mutable std::vector<std::uint32_t> _run;  // scratch: one run at the carried alpha
    mutable double _lastUsed = 0;
};

}  // namespace Engine
