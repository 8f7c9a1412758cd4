#pragma once
// Opens addresses in the system browser or the app store.
//
// Only "http://", "https://", "market://" and "mailto:" addresses are handed to the system;
// anything else is refused with a warning, so no arbitrary string ever reaches the system's
// opener. Headless runs (and runs on SDL's dummy video driver, where there is no desktop to open
// anything on) record the address instead of opening it, so tests can check what would have
// been opened without starting a browser. On the desktop the address goes to xdg-open; when it
// is missing or fails, one warning line says so.

#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class UrlOpener {
public:
    // Opens `url`, or records it in a headless run. Returns false when it was refused or the
    // opener is missing or cannot start; a failure of the opener itself is logged when it ends.
    static bool Open(std::string_view url);
    // Whether `url` has an accepted scheme, something after it, and no spaces or control
    // characters.
    static bool IsAllowed(std::string_view url);

    // Set by the runtime for --headless runs.
    static void SetHeadless(bool headless);
    static bool IsHeadless();

    // The addresses recorded by headless runs, oldest first.
    static const std::vector<std::string>& Opened();
    static void ClearOpened();
};

}  // namespace Engine
