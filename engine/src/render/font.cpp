/*
 * Opens SDL_ttf faces on demand and keeps one for each pair of script file and pixel size. The
 * library starts at the first request, and a face that fails to open is remembered as null, so
 * that pair is not tried again. Callers borrow the faces; the Font closes them.
 */
#include "engine/font.h"

#include "engine/log.h"

#include "sdl_ttf.h"

#include <algorithm>

namespace Engine {

Font::Font(std::filesystem::path mainFile, std::filesystem::path thaiFile)
    : _files{std::move(mainFile), std::move(thaiFile)}
{
}

Font::~Font()
{
    // Faces go before the library, since SDL_ttf must still be running when they are closed.
    for (auto& [key, face] : _faces)
        if (face) SdlTtf::CloseFont(face);
    if (_ttfStarted) SdlTtf::Quit();
}

TTF_Font* Font::Face(TextScript script, int pixelSize)
{
    // Clamped before the key is made: sizes 0 and -5 both share the entry for 1.
    pixelSize = std::clamp(pixelSize, 1, 1024);
    int index = Index(script);
    auto key = std::make_pair(index, pixelSize);
    if (auto it = _faces.find(key); it != _faces.end()) return it->second;
    if (!_ttfAsked) {
        // TTF_Init counts its callers; every Font balances its own.
        _ttfAsked = true;
        _ttfStarted = SdlTtf::Init() == 0;
        if (!_ttfStarted) Log::Error("[Render] SDL_ttf did not start: {}", SDL_GetError());
    }
    TTF_Font* face = _ttfStarted ? SdlTtf::OpenFont(_files[index].c_str(), pixelSize) : nullptr;
    if (!face) {
        if (!_warned[index]) {
            _warned[index] = true;
            Log::Warning("[Render] Font \"{}\" cannot be opened: {}", _files[index].string(), SDL_GetError());
        }
    } else if (script == TextScript::Thai) {
        bool shaped = SdlTtf::SetFontScriptName(face, "Thai") == 0;
        SdlTtf::SetFontDirection(face, TTF_DIRECTION_LTR);
        static bool warned = false;
        if (!shaped && !warned) {
            warned = true;
            Log::Warning("[Render] SDL_ttf was built without HarfBuzz; Thai marks will not stack");
        }
    }
    _faces.emplace(key, face);
    return face;
}

}  // namespace Engine
