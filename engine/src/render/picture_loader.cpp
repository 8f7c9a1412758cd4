#include "engine/picture_loader.h"

#include "engine/log.h"

#include <SDL.h>
#include <SDL_image.h>
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

namespace Engine {
namespace {

constexpr int MARKER_SIZE = 64;

struct HandleDeleter {
    void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
};
using HandlePtr = std::unique_ptr<RsvgHandle, HandleDeleter>;

struct LoaderState {
    std::filesystem::path root = "assets/art";
    // Parsed SVGs, and the pictures known to be unusable (null handle).
    std::map<std::string, HandlePtr, std::less<>> svgs;
    std::set<std::string, std::less<>> warned;
};

LoaderState& State()
{
    static LoaderState state;
    return state;
}

void WarnOnce(std::string_view picture, std::string_view why)
{
    auto& warned = State().warned;
    if (warned.contains(picture)) return;
    warned.emplace(picture);
    Log::Warning("[Render] Picture \"{}\" {}; drawing a marker instead", picture, why);
}

// The parsed SVG, or null (after the warning) when it cannot be read.
RsvgHandle* SvgHandle(std::string_view picture, const std::filesystem::path& file)
{
    auto& svgs = State().svgs;
    if (auto it = svgs.find(picture); it != svgs.end()) return it->second.get();
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(file.c_str(), &error);
    if (!handle) {
        std::string message = error ? error->message : "unknown error";
        if (error) g_error_free(error);
        WarnOnce(picture, "is damaged (" + message + ")");
    }
    svgs.emplace(std::string(picture), HandlePtr(handle));
    return handle;
}

bool SvgSize(RsvgHandle* handle, double& width, double& height)
{
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) && width > 0 && height > 0) return true;
    gboolean hasWidth = false, hasHeight = false, hasViewBox = false;
    RsvgLength w, h;
    RsvgRectangle viewBox;
    rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &w, &hasHeight, &h, &hasViewBox, &viewBox);
    if (hasViewBox && viewBox.width > 0 && viewBox.height > 0) {
        width = viewBox.width;
        height = viewBox.height;
        return true;
    }
    return false;
}

SDL_Surface* NewSurface(int width, int height)
{
    return SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
}

// Cairo's ARGB32 is premultiplied; SDL blends straight alpha.
SDL_Surface* FromCairo(cairo_surface_t* image, int width, int height)
{
    SDL_Surface* surface = NewSurface(width, height);
    if (!surface) return nullptr;
    cairo_surface_flush(image);
    const unsigned char* source = cairo_image_surface_get_data(image);
    int sourceStride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < height; ++y) {
        auto* from = reinterpret_cast<const Uint32*>(source + y * sourceStride);
        auto* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < width; ++x) {
            Uint32 p = from[x];
            Uint32 a = p >> 24;
            if (a == 0) {
                to[x] = 0;
            } else if (a == 255) {
                to[x] = p;
            } else {
                auto straight = [a](Uint32 c) { return std::min<Uint32>(255, (c * 255 + a / 2) / a); };
                to[x] = (a << 24) | (straight((p >> 16) & 0xff) << 16) | (straight((p >> 8) & 0xff) << 8)
                    | straight(p & 0xff);
            }
        }
    }
    return surface;
}

SDL_Surface* RasterizeSvg(RsvgHandle* handle, std::string_view picture, int width, int height)
{
    double intrinsicWidth = 0, intrinsicHeight = 0;
    if (!SvgSize(handle, intrinsicWidth, intrinsicHeight)) {
        intrinsicWidth = width;
        intrinsicHeight = height;
    }
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(image);
    // Stretch the document's own box onto the requested one (render_document alone would keep
    // the aspect ratio and centre it).
    cairo_scale(cr, width / intrinsicWidth, height / intrinsicHeight);
    RsvgRectangle viewport{0, 0, intrinsicWidth, intrinsicHeight};
    GError* error = nullptr;
    bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &error);
    cairo_destroy(cr);
    SDL_Surface* surface = nullptr;
    if (drawn) {
        surface = FromCairo(image, width, height);
    } else {
        std::string message = error ? error->message : "unknown error";
        WarnOnce(picture, "could not be drawn (" + message + ")");
    }
    if (error) g_error_free(error);
    cairo_surface_destroy(image);
    return surface;
}

SDL_Surface* RasterizePng(const std::filesystem::path& file, std::string_view picture, int width, int height)
{
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) {
        WarnOnce(picture, std::string("is damaged (") + IMG_GetError() + ")");
        return nullptr;
    }
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!converted) return nullptr;
    if (converted->w == width && converted->h == height) return converted;
    SDL_Surface* scaled = NewSurface(width, height);
    if (scaled) {
        SDL_SetSurfaceBlendMode(converted, SDL_BLENDMODE_NONE);
        SDL_BlitScaled(converted, nullptr, scaled, nullptr);
    }
    SDL_FreeSurface(converted);
    return scaled;
}

}  // namespace

void PictureLoader::SetArtRoot(const std::filesystem::path& root)
{
    if (State().root != root) Reset();
    State().root = root;
}

const std::filesystem::path& PictureLoader::ArtRoot() { return State().root; }

std::filesystem::path PictureLoader::FileOf(std::string_view picture)
{
    std::error_code ec;
    for (const char* extension : {".svg", ".png"}) {
        std::filesystem::path file = State().root / (std::string(picture) + extension);
        if (std::filesystem::is_regular_file(file, ec)) return file;
    }
    return {};
}

bool PictureLoader::Exists(std::string_view picture) { return !FileOf(picture).empty(); }

std::vector<std::string> PictureLoader::List()
{
    std::vector<std::string> names;
    std::error_code ec;
    const auto& root = State().root;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        auto extension = it->path().extension();
        if (extension != ".svg" && extension != ".png") continue;
        auto relative = std::filesystem::relative(it->path(), root, ec);
        relative.replace_extension();
        names.push_back(relative.generic_string());
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

Vector2 PictureLoader::IntrinsicSize(std::string_view picture)
{
    std::filesystem::path file = FileOf(picture);
    if (file.empty()) {
        WarnOnce(picture, "is missing");
        return {MARKER_SIZE, MARKER_SIZE};
    }
    if (file.extension() == ".svg") {
        double width = 0, height = 0;
        RsvgHandle* handle = SvgHandle(picture, file);
        if (handle && SvgSize(handle, width, height)) return {static_cast<float>(width), static_cast<float>(height)};
        if (handle) WarnOnce(picture, "has no size");
        return {MARKER_SIZE, MARKER_SIZE};
    }
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) {
        WarnOnce(picture, std::string("is damaged (") + IMG_GetError() + ")");
        return {MARKER_SIZE, MARKER_SIZE};
    }
    Vector2 size{static_cast<float>(loaded->w), static_cast<float>(loaded->h)};
    SDL_FreeSurface(loaded);
    return size;
}

SDL_Surface* PictureLoader::Rasterize(std::string_view picture, int pixelWidth, int pixelHeight, bool* isMarker)
{
    pixelWidth = std::max(1, pixelWidth);
    pixelHeight = std::max(1, pixelHeight);
    SDL_Surface* surface = nullptr;
    std::filesystem::path file = FileOf(picture);
    if (file.empty()) {
        WarnOnce(picture, "is missing");
    } else if (file.extension() == ".svg") {
        if (RsvgHandle* handle = SvgHandle(picture, file))
            surface = RasterizeSvg(handle, picture, pixelWidth, pixelHeight);
    } else {
        surface = RasterizePng(file, picture, pixelWidth, pixelHeight);
    }
    if (isMarker) *isMarker = surface == nullptr;
    return surface ? surface : MakeMarker(pixelWidth, pixelHeight);
}

SDL_Surface* PictureLoader::MakeMarker(int pixelWidth, int pixelHeight)
{
    SDL_Surface* surface = NewSurface(std::max(1, pixelWidth), std::max(1, pixelHeight));
    if (!surface) return nullptr;
    const Uint32 magenta = 0xffff00ff, dark = 0xff200020;
    int w = surface->w, h = surface->h;
    int thickness = std::max(1, std::min(w, h) / 12);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < w; ++x) {
            // Diagonals of the box, in the box's own proportions.
            float u = w > 1 ? static_cast<float>(x) / (w - 1) : 0.5f;
            float v = h > 1 ? static_cast<float>(y) / (h - 1) : 0.5f;
            float along = std::min(std::abs(u - v), std::abs(u + v - 1)) * std::min(w, h);
            bool border = x < thickness || y < thickness || x >= w - thickness || y >= h - thickness;
            row[x] = (along < thickness * 0.5f || border) ? dark : magenta;
        }
    }
    return surface;
}

void PictureLoader::Reset()
{
    State().svgs.clear();
    State().warned.clear();
}

}  // namespace Engine
