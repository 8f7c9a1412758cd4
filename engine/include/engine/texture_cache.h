#pragma once
// Textures of one SDL renderer, one per picture and pixel size: each picture is rasterised once
// per size and shared by everything that draws it at that size.
//
// Holders keep the shared_ptr they were given for as long as they draw it; PurgeUnused releases
// every texture nobody holds (the renderer registers it with Resources::UnloadUnusedAssets).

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
    // The picture at a size close above the one asked for, so that a size that changes a little
    // every frame (a squash, a pulse) reuses a few textures instead of rasterising each frame.
    // The picture is drawn scaled to the exact size.
    std::shared_ptr<Texture> GetNear(std::string_view picture, float pixelWidth, float pixelHeight);
    // A soft white disc (particles without a picture).
    std::shared_ptr<Texture> Disc();

    // Releases the textures no one else holds; returns how many.
    std::size_t PurgeUnused();
    void Clear();
    std::size_t size() const { return _textures.size(); }
    SDL_Renderer* renderer() const { return _renderer; }

    // The size GetNear rasterises at for a wanted size: each side rounded up to the next step of
    // a geometric ladder (about 9 % apart; exact below 16 pixels).
    static void NearSize(float pixelWidth, float pixelHeight, int& width, int& height);

private:
    SDL_Renderer* _renderer;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> _textures;
    std::shared_ptr<Texture> _disc;
};

}  // namespace Engine
