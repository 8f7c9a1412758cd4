#pragma once
// Pictures from the art folder, turned into pixels: SVG through librsvg and cairo (a module
// opened on first use, engine/svg_module.h), rasterised at the size asked for, PNG through
// SDL2_image, scaled. A picture is named by its path under the art folder without extension
// ("hero/body" is assets/art/hero/body.svg, or .png).
//
// A missing or damaged picture gives a magenta marker instead and one warning naming it (one per
// picture for the whole run), so a hole in the content is seen at once and never crashes.
//
// The build may bake an SVG at a size it is known to be shown at first (the launch picture, the
// window icon) into "<name>.<W>x<H>.<hash of the SVG>.bmp" beside it; a picture asked for at
// that size is read from there (an opaque one asked for smaller, down to half, is that bake
// scaled down smoothly), so the first frames need no SVG rasteriser.
//
// An SVG drawn by the rasteriser is kept in the picture cache, when there is one, as
// "<cache>/<name>.<W>x<H>.<hash of the SVG>.bmp"; a later launch reads it from there as it reads a
// bake, so a window of the same size shows its pictures without loading the rasteriser at all
// (with librsvg, cairo and glib it is some 16 MB of a windowed run's memory). An SVG's own size
// is read from its root element when it is plain (pixels, or a view box), for the same reason.
//
// Surfaces returned are SDL_PIXELFORMAT_ARGB8888 with straight (not premultiplied) alpha; the
// caller owns them (SDL_FreeSurface).

#include "engine/math.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Surface;

namespace Engine {

class PictureLoader {
public:
    // The art folder. The renderer sets it to the assets' "art" folder; tests point it anywhere.
    static void SetArtRoot(const std::filesystem::path& root);
    static const std::filesystem::path& ArtRoot();

    // The file behind a picture name (.svg preferred, then .png); empty when there is none.
    static std::filesystem::path FileOf(std::string_view picture);
    // Where the build bakes `file` (an SVG) at `PixelWidth` × `PixelHeight`; empty when the SVG
    // cannot be read.
    static std::filesystem::path BakedFileOf(const std::filesystem::path& file, int pixelWidth, int pixelHeight);
    static bool Exists(std::string_view picture);
    // Every picture name under the art folder, sorted.
    static std::vector<std::string> List();

    // The picture's own size in pixels (an SVG's width and height); a 64 × 64 marker size, with
    // the warning, when it is missing or damaged.
    static Vector2 IntrinsicSize(std::string_view picture);

    // The picture stretched to exactly `PixelWidth` × `PixelHeight` (each at least 1). Never
    // null: a missing or damaged picture gives the marker. `IsMarker` tells which it was.
    static SDL_Surface* Rasterize(std::string_view picture, int pixelWidth, int pixelHeight, bool* isMarker = nullptr);
    // The marker: magenta with a dark cross, at any size.
    static SDL_Surface* MakeMarker(int pixelWidth, int pixelHeight);

    // The picture cache's folder (created on first write); empty, the default: none. Setting it
    // prunes it to `maxBytes`: what was read or written longest ago goes first, down to three
    // quarters of that. Nothing is written while the disk has less than `minFreeBytes` free
    // beyond the file: the player's progress needs that room more than a cache does.
    static constexpr std::uintmax_t CACHE_BYTES = 64u << 20;
    static constexpr std::uintmax_t CACHE_MIN_FREE_BYTES = 32u << 20;
    static void SetCacheFolder(const std::filesystem::path& folder, std::uintmax_t maxBytes = CACHE_BYTES,
        std::uintmax_t minFreeBytes = CACHE_MIN_FREE_BYTES);
    static const std::filesystem::path& CacheFolder();

    // Whether bakes and the cache are read (on unless the baking tool, which draws from the SVG,
    // turns it off).
    static void UseBakes(bool use);
    // How many times an SVG was drawn by the rasteriser (not read from a bake) in this run.
    static std::size_t SvgRasterisations();
    // How many SVG documents the rasteriser parsed in this run.
    static std::size_t SvgDocumentsParsed();

    // Forgets parsed pictures and the set of pictures already warned about (tests, art reload).
    static void Reset();
};

}  // namespace Engine
