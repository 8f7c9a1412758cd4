// Renders an SVG into the PNG sizes of a hicolor icon theme:
//   skyhop_icon_render app_icon.svg OUT_DIR 16 32 ...
// writes OUT_DIR/<n>x<n>/apps/skyhop.png for each size and copies the SVG to
// OUT_DIR/scalable/apps/skyhop.svg.

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Draws the document into a square surface of the wanted size. The viewport has the same size, so
// the icon is fitted to each resolution from the vector source instead of being resampled. The
// result is true when both the drawing and the PNG succeed.
bool Render(RsvgHandle* svg, int size, const std::filesystem::path& file)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    RsvgRectangle viewport{0, 0, static_cast<double>(size), static_cast<double>(size)};
    GError* error = nullptr;
    bool ok = rsvg_handle_render_document(svg, cr, &viewport, &error);
    if (!ok) {
        std::fprintf(stderr, "icon_render: cannot render at %d: %s\n", size, error ? error->message : "unknown");
        if (error) g_error_free(error);
    }
    // The context is finished with here, but the surface must live on until the PNG has been
    // written from it.
    cairo_destroy(cr);
    // cairo does not create folders, so they have to exist before the write.
    std::filesystem::create_directories(file.parent_path());
    // Testing ok first keeps a failed drawing from leaving a blank PNG behind.
    ok = ok && cairo_surface_write_to_png(surface, file.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: skyhop_icon_render ICON.svg OUT_DIR SIZE...\n");
        return 2;
    }
    std::filesystem::path source = argv[1];
    std::filesystem::path out = argv[2];
    GError* error = nullptr;
    RsvgHandle* svg = rsvg_handle_new_from_file(source.c_str(), &error);
    if (!svg) {
        std::fprintf(stderr, "icon_render: cannot read %s: %s\n", source.c_str(), error ? error->message : "unknown");
        return 1;
    }
    int status = 0;
    for (int i = 3; i < argc; ++i) {
        // atoi gives 0 for text that is no number, which the size test below rejects.
        int size = std::atoi(argv[i]);
        std::string folder = std::to_string(size) + "x" + std::to_string(size);
        // A bad size fails the run, yet the remaining sizes are still drawn.
        if (size <= 0 || !Render(svg, size, out / folder / "apps" / "skyhop.png")) status = 1;
    }
    g_object_unref(svg);
    std::filesystem::create_directories(out / "scalable" / "apps");
    std::filesystem::copy_file(
        source, out / "scalable" / "apps" / "skyhop.svg", std::filesystem::copy_options::overwrite_existing);
    return status;
}
