#pragma once
// SDL2_ttf, opened with dlopen when the first font is made: linked, it and its libraries
// (FreeType, HarfBuzz, GLib, Graphite, PNG, Brotli) would load at exec, ahead of the window's
// first frame, which shows a picture and no text. Each call fails like SDL2_ttf's own (-1, null
// or 0, with SDL's error set) when the library cannot be opened.

#include <SDL.h>
#include <SDL_ttf.h>

namespace Engine::SdlTtf {

int Init();
void Quit();
TTF_Font* OpenFont(const char* file, int pixelSize);
void CloseFont(TTF_Font* font);
int SetFontScriptName(TTF_Font* font, const char* script);
int SetFontDirection(TTF_Font* font, TTF_Direction direction);
int SizeUtf8(TTF_Font* font, const char* text, int* width, int* height);
int FontLineSkip(const TTF_Font* font);
int FontAscent(const TTF_Font* font);
SDL_Surface* RenderUtf8Blended(TTF_Font* font, const char* text, SDL_Color color);

}  // namespace Engine::SdlTtf
