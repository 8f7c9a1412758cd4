#include "sdl_image.h"

#include "engine/log.h"

#include <SDL.h>
#include <SDL_image.h>
#include <dlfcn.h>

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
    static const std::optional<Functions> functions = []() -> std::optional<Functions> {
        void* library = dlopen("libSDL2_image-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        Functions f{};
        if (library) {
            f.init = reinterpret_cast<decltype(f.init)>(dlsym(library, "IMG_Init"));
            f.load = reinterpret_cast<decltype(f.load)>(dlsym(library, "IMG_Load"));
            f.savePng = reinterpret_cast<decltype(f.savePng)>(dlsym(library, "IMG_SavePNG"));
        }
        if (!library || !f.init || !f.load || !f.savePng) {
            Log::Error("[Render] SDL2_image cannot be loaded ({}); PNG pictures draw as markers",
                library ? "a function is missing" : dlerror());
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
    if (!f) return SDL_SetError("SDL2_image is not available");
    return f->savePng(surface, file);
}

}  // namespace Engine::SdlImage
