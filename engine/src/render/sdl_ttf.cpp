/*
 * Wraps the font functions of SDL2_ttf behind a table of pointers found by name. The first wrapper
 * called, whichever it is, makes Library() open the library and look up the whole table; later
 * calls share that one result, good or bad. Each wrapper then either forwards its arguments
 * unchanged or returns a fallback, so callers need not ask whether the library is there.
 */
#include "sdl_ttf.h"

#include "engine/log.h"
#include "engine/shared_library.h"

#include <optional>

namespace Engine::SdlTtf {
namespace {

// decltype does not evaluate its operand, so naming the functions here takes their exact types
// from the header without making the program link against them.
struct Functions {
    decltype(&TTF_Init) init;
    decltype(&TTF_Quit) quit;
    decltype(&TTF_OpenFont) openFont;
    decltype(&TTF_CloseFont) closeFont;
    decltype(&TTF_SetFontScriptName) setFontScriptName;
    decltype(&TTF_SetFontDirection) setFontDirection;
    decltype(&TTF_SizeUTF8) sizeUtf8;
    decltype(&TTF_FontLineSkip) fontLineSkip;
    decltype(&TTF_FontAscent) fontAscent;
    decltype(&TTF_RenderUTF8_Blended) renderUtf8Blended;
};

const Functions* Library()
{
    static const std::optional<Functions> functions = []() -> std::optional<Functions> {
        const SharedLibrary library("libSDL2_ttf-2.0.so.0");
        Functions f{};
        // The chain stops at the first missing name and leaves the later pointers null, so a
        // partly filled table is dropped as a whole rather than handed out.
        const bool found = library.Find(f.init, "TTF_Init") && library.Find(f.quit, "TTF_Quit")
            && library.Find(f.openFont, "TTF_OpenFont") && library.Find(f.closeFont, "TTF_CloseFont")
            && library.Find(f.setFontScriptName, "TTF_SetFontScriptName")
            && library.Find(f.setFontDirection, "TTF_SetFontDirection") && library.Find(f.sizeUtf8, "TTF_SizeUTF8")
            && library.Find(f.fontLineSkip, "TTF_FontLineSkip") && library.Find(f.fontAscent, "TTF_FontAscent")
            && library.Find(f.renderUtf8Blended, "TTF_RenderUTF8_Blended");
        if (!found) {
            Log::Error("[Render] SDL2_ttf cannot be loaded ({}); no text is drawn",
                library.Opened() ? "a function is missing" : library.Error());
            return std::nullopt;
        }
        return f;
    }();
    return functions ? &*functions : nullptr;
}

// Hands on SDL_SetError's -1, so wrappers with an int status can return it directly; those that
// return a pointer call it for the error text and return null themselves.
int Missing() { return SDL_SetError("SDL2_ttf is not available"); }

}  // namespace

int Init()
{
    const Functions* f = Library();
    return f ? f->init() : Missing();
}

void Quit()
{
    if (const Functions* f = Library()) f->quit();
}

TTF_Font* OpenFont(const char* file, int pixelSize)
{
    const Functions* f = Library();
    if (!f) {
        Missing();
        return nullptr;
    }
    return f->openFont(file, pixelSize);
}

void CloseFont(TTF_Font* font)
{
    // Without the library OpenFont returned null, so there is no font to close.
    if (const Functions* f = Library()) f->closeFont(font);
}

int SetFontScriptName(TTF_Font* font, const char* script)
{
    const Functions* f = Library();
    return f ? f->setFontScriptName(font, script) : Missing();
}

int SetFontDirection(TTF_Font* font, TTF_Direction direction)
{
    const Functions* f = Library();
    return f ? f->setFontDirection(font, direction) : Missing();
}

int SizeUtf8(TTF_Font* font, const char* text, int* width, int* height)
{
    const Functions* f = Library();
    return f ? f->sizeUtf8(font, text, width, height) : Missing();
}

int FontLineSkip(const TTF_Font* font)
{
    const Functions* f = Library();
    return f ? f->fontLineSkip(font) : 0;
}

int FontAscent(const TTF_Font* font)
{
    const Functions* f = Library();
    return f ? f->fontAscent(font) : 0;
}

SDL_Surface* RenderUtf8Blended(TTF_Font* font, const char* text, SDL_Color color)
{
    const Functions* f = Library();
    if (!f) {
        Missing();
        return nullptr;
    }
    return f->renderUtf8Blended(font, text, color);
}

}  // namespace Engine::SdlTtf
