/*
 * Sends PNG reading and writing to functions looked up by name at run time. Load and SavePng both
 * ask Library() for a table of pointers, which the first call fills and later calls share. Without
 * a table they set SDL's error and return their failure value.
 */
#include "sdl_image.h"

#include "engine/log.h"
#include "engine/shared_library.h"

#include <SDL.h>
#include <SDL_image.h>

#include <optional>

namespace Engine::SdlImage {
namespace {

struct Functions {
    decltype(&IMG_Init) init;
    decltype(&IMG_Load) load;
    decltype(&IMG_SavePNG) savePng;
};

const Functions* Library()
{
    // The static's initialiser runs once, even with several threads, so a failed lookup is
    // remembered too: one log line and no second attempt.
    static const std::optional<Functions> functions = []() -> std::optional<Functions> {
        const SharedLibrary library("libSDL2_image-2.0.so.0");
        Functions f{};
        const bool found = library.Find(f.init, "IMG_Init") && library.Find(f.load, "IMG_Load")
            && library.Find(f.savePng, "IMG_SavePNG");
        if (!found) {
            Log::Error("[Render] SDL2_image cannot be loaded ({}); PNG pictures draw as markers",
                library.Opened() ? "a function is missing" : library.Error());
            return std::nullopt;
        }
        f.init(IMG_INIT_PNG);
        return f;
    }();
    return functions ? &*functions : nullptr;
}

}  // namespace

SDL_Surface* Load(const char* file)
{
    const Functions* f = Library();
    if (!f) {
        SDL_SetError("SDL2_image is not available");
        return nullptr;
    }
    return f->load(file);
}

int SavePng(SDL_Surface* surface, const char* file)
{
    const Functions* f = Library();
    // SDL_SetError returns -1, which is the failure result here.
    if (!f) return SDL_SetError("SDL2_image is not available");
    return f->savePng(surface, file);
}

}  // namespace Engine::SdlImage
