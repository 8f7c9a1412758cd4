// The engine's SVG rasteriser over librsvg and cairo, built as a module that PictureLoader opens
// on first use (see engine/svg_module.h).

#include "engine/svg_module.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Consumes the GError and returns a copy from malloc, which the caller gives back through
// FreeError.
char* CopyError(GError* error, const char* fallback)
{
    char* copy = strdup(error && error->message ? error->message : fallback);
    if (error) g_error_free(error);
    return copy;
}

// The handle returned belongs to the caller until it is passed to Close. The error is written only
// when null is returned.
void* Open(const char* file, char** error)
{
    GError* failure = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(file, &failure);
    if (!handle) *error = CopyError(failure, "unknown error");
    return handle;
}

void Close(void* document)
{
    if (document) g_object_unref(static_cast<RsvgHandle*>(document));
}

bool Size(void* document, double* width, double* height)
{
    auto* handle = static_cast<RsvgHandle*>(document);
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle, width, height) && *width > 0 && *height > 0) return true;
    // A document may lack a size that converts to pixels, for instance one given in percent. Its
    // viewBox then serves as the size: one of 24 by 12 units counts as 24 by 12 pixels.
    gboolean hasWidth = false, hasHeight = false, hasViewBox = false;
    RsvgLength w, h;
    RsvgRectangle viewBox;
    rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &w, &hasHeight, &h, &hasViewBox, &viewBox);
    if (hasViewBox && viewBox.width > 0 && viewBox.height > 0) {
        *width = viewBox.width;
        *height = viewBox.height;
        return true;
    }
    return false;
}

// Cairo's ARGB32 is premultiplied; SDL blends straight alpha.
void Unpremultiply(cairo_surface_t* image, int width, int height, std::uint32_t* pixels, int pitch)
{
    // Cairo may hold back drawing, so it must be finished before the memory is read directly.
    cairo_surface_flush(image);
    const unsigned char* source = cairo_image_surface_get_data(image);
    int sourceStride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < height; ++y) {
        // The two images can have different row lengths, both counted in bytes.
        auto* from = reinterpret_cast<const std::uint32_t*>(source + y * sourceStride);
        auto* to = reinterpret_cast<std::uint32_t*>(reinterpret_cast<unsigned char*>(pixels) + y * pitch);
        for (int x = 0; x < width; ++x) {
            std::uint32_t p = from[x];
            std::uint32_t a = p >> 24;
            // Handled apart because the division below needs an alpha above 0.
            if (a == 0) {
                to[x] = 0;
            } else if (a == 255) {
                to[x] = p;
            } else {
                // Divides by alpha, rounding to nearest: c = 64 at a = 128 gives (64 * 255 + 64) /
                // 128 = 128. The cap keeps a result from spilling into the neighbouring channel.
                auto straight = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
                to[x] = (a << 24) | (straight((p >> 16) & 0xff) << 16) | (straight((p >> 8) & 0xff) << 8)
                    | straight(p & 0xff);
            }
        }
    }
}

// Writes width by height pixels on success. On failure the pixels are left untouched and the error
// is set instead.
bool Render(void* document, int width, int height, std::uint32_t* pixels, int pitch, char** error)
{
    auto* handle = static_cast<RsvgHandle*>(document);
    double intrinsicWidth = 0, intrinsicHeight = 0;
    if (!Size(document, &intrinsicWidth, &intrinsicHeight)) {
        // With no size of its own, the document is drawn at a scale of 1 into the whole requested
        // box.
        intrinsicWidth = width;
        intrinsicHeight = height;
    }
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(image);
    // Stretch the document's own box onto the requested one (render_document alone would keep
    // the aspect ratio and centre it).
    cairo_scale(cr, width / intrinsicWidth, height / intrinsicHeight);
    // Given in the document's units, as the scale already applies: a 24 by 12 document drawn at 48
    // by 48 is scaled by 2 and 4.
    RsvgRectangle viewport{0, 0, intrinsicWidth, intrinsicHeight};
    GError* failure = nullptr;
    bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &failure);
    cairo_destroy(cr);
    if (drawn) {
        Unpremultiply(image, width, height, pixels, pitch);
        if (failure) g_error_free(failure);
    } else {
        *error = CopyError(failure, "unknown error");
    }
    // Only now, as Unpremultiply reads the surface's own memory.
    cairo_surface_destroy(image);
    return drawn;
}

// Frees with the same C library that allocated the string in CopyError, whichever one the host
// uses.
void FreeError(char* error) { std::free(error); }

// Filled by position, so the order must match the fields of EngineSvgModule.
constexpr EngineSvgModule TABLE{ENGINE_SVG_MODULE_VERSION, Open, Close, Size, Render, FreeError};

}  // namespace

// C linkage keeps the symbol's name plain for a lookup by name, and default visibility exports it
// even if the module is built with hidden symbols. The table is static, so the pointer holds as
// long as the module stays loaded.
extern "C" __attribute__((visibility("default"))) const EngineSvgModule* EngineSvgModuleTable() { return &TABLE; }
