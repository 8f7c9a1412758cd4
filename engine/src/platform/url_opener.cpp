/*
 * Opens web, market and mail addresses with the desktop's xdg-open. Open first checks the address
 * against the allowed schemes, then either records it in a headless run or starts the opener as a
 * child process. A detached thread waits for that child and logs a failure, so the caller never
 * waits for the browser.
 */
#include "engine/url_opener.h"

#include "engine/log.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

extern char** environ;

namespace Engine {
namespace {

// Must stay lower case: StartsWithNoCase lowers only the address, not the prefix.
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
    // "javascript:x" yields "javascript". A colon missing or beyond position 16 yields "(none)",
    // which keeps long text out of the log.
    if (colon == std::string_view::npos || colon > 16) return "(none)";
    return url.substr(0, colon);
}

// The desktop's opener on the PATH, or empty.
std::string FindXdgOpen()
{
    const char* path = std::getenv("PATH");
    std::string_view folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    // For "/a:/b" the folders are 0-2 and 3-5; begin then becomes 6, past the size of 5, and the
    // loop ends.
    for (std::size_t begin = 0; begin <= folders.size();) {
        std::size_t end = std::min(folders.find(':', begin), folders.size());
        std::string_view folder = folders.substr(begin, end - begin);
        begin = end + 1;
        // An empty PATH entry traditionally means the current directory; it is not searched.
        if (folder.empty()) continue;
        std::string candidate = std::string(folder) + "/xdg-open";
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

// Starts the opener and, without holding up the game, says in one line when it fails.
bool OpenWithXdgOpen(const std::string& url)
{
    std::string opener = FindXdgOpen();
    if (opener.empty()) {
        Log::Warning("[UrlOpener] Cannot open {}: xdg-open is not installed", url);
        return false;
    }
    // The address is passed as one argument with no shell in between, so characters such as '&'
    // reach xdg-open unchanged.
    char* argv[] = {opener.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawn returns its error code rather than setting errno.
    if (int error = ::posix_spawn(&pid, opener.c_str(), nullptr, nullptr, argv, environ); error != 0) {
        Log::Warning("[UrlOpener] Cannot open {}: xdg-open does not start ({})", url, std::strerror(error));
        return false;
    }
    // xdg-open may wait for the browser; a helper waits for it instead and reaps it.
    std::thread([pid, url] {
        // The thread holds copies of pid and url because it can outlive this call. If waitpid
        // fails for good, status stays 0 and nothing is logged.
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
        if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
            Log::Warning(
                "[UrlOpener] The system could not open {}: xdg-open ended with code {}", url, WEXITSTATUS(status));
        else if (WIFSIGNALED(status))
            Log::Warning(
                "[UrlOpener] The system could not open {}: xdg-open was stopped by signal {}", url, WTERMSIG(status));
    }).detach();
    // True means that the opener started, not that the address was opened.
    return true;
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
        // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8
        // text would be refused as control characters.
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
    // Checked after IsAllowed, so Opened lists only addresses that a normal run would have tried
    // to open.
    if (IsHeadless()) {
        GetState().opened.emplace_back(url);
        Log::Info("[UrlOpener] Headless run, not opening {}", url);
        return true;
    }
    return OpenWithXdgOpen(std::string(url));
}

void UrlOpener::SetHeadless(bool headless) { GetState().headless = headless; }

// The dummy video driver forces a headless run even after SetHeadless(false).
bool UrlOpener::IsHeadless() { return GetState().headless || DummyVideoDriver(); }

// Refers to the live list, which later Open and ClearOpened calls change.
const std::vector<std::string>& UrlOpener::Opened() { return GetState().opened; }

void UrlOpener::ClearOpened() { GetState().opened.clear(); }

}  // namespace Engine
