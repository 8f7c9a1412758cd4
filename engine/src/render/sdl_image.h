#pragma once
// SDL2_image, opened with dlopen when a PNG is first read or written: linked, it and its image
// libraries (TIFF, WebP, JPEG and theirs) would load at exec, ahead of the window's first frame,
// which needs none of them. Each call fails like SDL2_image's own (null, or -1, with SDL's
// error set) when the library cannot be opened.

struct SDL_Surface;

namespace Engine::SdlImage {

SDL_Surface* Load(const char* file);
int SavePng(SDL_Surface* surface, const char* file);

}  // namespace Engine::SdlImage
