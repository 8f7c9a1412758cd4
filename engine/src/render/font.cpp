#include "engine/font.h"

#include "engine/log.h"

#include <SDL_ttf.h>

#include <algorithm>

namespace Engine {

Font::Font(std::filesystem::path mainFile, std::filesystem::path thaiFile)
    : _files{std::move(mainFile), std::move(thaiFile)}
{
    // TTF_Init counts its callers; every Font balances its own.
    _ttfStarted = TTF_Init() == 0;
    if (!_ttfStarted) Log::Error("[Render] SDL_ttf did not start: {}", TTF_GetError());
}

Font::~Font()
{
    for (auto& [key, face] : _faces)
        if (face) TTF_CloseFont(face);
    if (_ttfStarted) TTF_Quit();
}

TTF_Font* Font::Face(TextScript script, int pixelSize)
{
    pixelSize = std::clamp(pixelSize, 1, 1024);
    int index = Index(script);
    auto key = std::make_pair(index, pixelSize);
    if (auto it = _faces.find(key); it != _faces.end()) return it->second;
    TTF_Font* face = _ttfStarted ? TTF_OpenFont(_files[index].c_str(), pixelSize) : nullptr;
    if (!face) {
        if (!_warned[index]) {
            _warned[index] = true;
            Log::Warning("[Render] Font \"{}\" cannot be opened: {}", _files[index].string(), TTF_GetError());
        }
    } else if (script == TextScript::Thai) {
        bool shaped = TTF_SetFontScriptName(face, "Thai") == 0;
        TTF_SetFontDirection(face, TTF_DIRECTION_LTR);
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
