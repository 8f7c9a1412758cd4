#include "engine/url_opener.h"

#include "engine/log.h"

#include <SDL.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace Engine {
namespace {

constexpr std::array<std::string_view, 4> ALLOWED_SCHEMES{"http://", "https://", "market://", "mailto:"};

struct State {
    bool headless = false;
    std::vector<std::string> opened;
};

State& GetState()
{
    static State state;
    return state;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// The scheme part of a refused address, for the warning; the rest is not logged.
std::string_view SchemeOf(std::string_view url)
{
    std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon > 16) return "(none)";
    return url.substr(0, colon);
}

bool DummyVideoDriver()
{
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && std::strcmp(driver, "dummy") == 0;
}

}  // namespace

bool UrlOpener::IsAllowed(std::string_view url)
{
    for (char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F) return false;
    }
    for (std::string_view scheme : ALLOWED_SCHEMES)
        if (StartsWithNoCase(url, scheme)) return url.size() > scheme.size();
    return false;
}

bool UrlOpener::Open(std::string_view url)
{
    if (!IsAllowed(url)) {
        Log::Warning("[UrlOpener] Refused to open an address with scheme '{}': only complete http, https, "
                     "market and mailto addresses without spaces are opened",
                     SchemeOf(url));
        return false;
    }
    if (IsHeadless()) {
        GetState().opened.emplace_back(url);
        Log::Info("[UrlOpener] Headless run, not opening {}", url);
        return true;
    }
    const std::string text(url);
    if (SDL_OpenURL(text.c_str()) != 0) {
        Log::Warning("[UrlOpener] The system could not open {}: {}", text, SDL_GetError());
        return false;
    }
    return true;
}

void UrlOpener::SetHeadless(bool headless) { GetState().headless = headless; }

bool UrlOpener::IsHeadless() { return GetState().headless || DummyVideoDriver(); }

const std::vector<std::string>& UrlOpener::Opened() { return GetState().opened; }

void UrlOpener::ClearOpened() { GetState().opened.clear(); }

}  // namespace Engine
