#pragma once
// Textures of one SDL renderer, one per picture and pixel size: each picture is rasterised once
// per size and shared by everything that draws it at that size.
//
// Holders keep the shared_ptr they were given for as long as they draw it; PurgeUnused releases
// every texture nobody holds (the renderer registers it with Resources::UnloadUnusedAssets), and
// PurgeStale those nobody holds that were not fetched or drawn lately (the renderer calls it as
// it draws, so the cache holds what the screen shows).

#include "engine/math.h"
#include "engine/texture.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>

struct SDL_Renderer;

namespace Engine {

class TextureCache {
public:
    // The largest side a picture is rasterized at (the largest window side).
    static constexpr int MAX_SIDE = 8192;
    static constexpr float MAX_SIDE_F = 8192.0f;

    explicit TextureCache(SDL_Renderer* renderer);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The picture at exactly this size (see PictureLoader for names and the missing-picture
    // marker). Never null unless SDL cannot make textures at all.
    std::shared_ptr<Texture> Get(std::string_view picture, int pixelWidth, int pixelHeight);
    // The same with a constant tint multiplied into the pixels at raster time, to be drawn
    // untinted (white: the plain picture).
    std::shared_ptr<Texture> Get(std::string_view picture, int pixelWidth, int pixelHeight, Color tint);
    // The picture at a size close above the one asked for, so that a size that changes a little
    // every frame (a squash, a pulse) reuses a few textures instead of rasterising each frame.
    // The picture is drawn scaled to the exact size.
    std::shared_ptr<Texture> GetNear(std::string_view picture, float pixelWidth, float pixelHeight);
    // A soft white disc `pixels` wide and high (particles without a picture), made once a size.
    std::shared_ptr<Texture> Disc(int pixels);

    // Releases the textures no one else holds; returns how many.
    std::size_t PurgeUnused();
    // Releases the textures no one else holds that were not fetched or drawn in the last
    // `maxAgeSeconds` before `now` (real seconds), unless their picture is held at another size;
    // returns how many.
    std::size_t PurgeStale(double now, double maxAgeSeconds = STALE_SECONDS);
    static constexpr double STALE_SECONDS = 2.0;
    // The real time fetched and drawn textures are stamped with (the renderer sets it each frame).
    void SetNow(double now) { _now = now; }
    double Now() const { return _now; }
    // How many pictures were rasterised so far, in all and of one picture (a first-use hitch
    // shows here).
    std::size_t Rasterised() const { return _rasterised; }
    int RasterisedOf(std::string_view picture) const;
    const std::map<std::string, int, std::less<>>& RasterisedPictures() const { return _rasterisedOf; }
    void Clear();
    std::size_t size() const { return _textures.size(); }
    SDL_Renderer* GetRenderer() const { return _renderer; }

    // The size GetNear rasterises at for a wanted size: each side rounded up to the next step of
    // a geometric ladder (about 9 % apart; exact below 16 pixels).
    static void NearSize(float pixelWidth, float pixelHeight, int& width, int& height);

private:
    SDL_Renderer* _renderer;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> _textures;
    std::map<int, std::shared_ptr<Texture>> _discs;  // by side
    double _now = 0;
    std::size_t _rasterised = 0;
    std::map<std::string, int, std::less<>> _rasterisedOf;
};

}  // namespace Engine
