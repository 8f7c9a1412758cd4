/*
 * Finds the assets folder and reads text and JSON below it. The folder is searched for on the
 * first call that needs it and then kept, unless SetAssetsRoot named one before. A missing or
 * damaged asset is logged and comes back as nullopt. The caches themselves live with their owners,
 * which only register a purge function here.
 */
#include "engine/resources.h"

#include "engine/log.h"

#include <SDL.h>

#include <fstream>
#include <sstream>
#include <vector>

namespace Engine {
namespace {

struct Cache {
    std::string name;
    std::function<std::size_t()> purge;
};

std::filesystem::path& Root()
{
    static std::filesystem::path root;
    return root;
}

std::vector<Cache>& Caches()
{
    static std::vector<Cache> caches;
    return caches;
}

// Next to the executable, one folder up (a build tree), in the install prefix's share/skyhop
// (bin/skyhop), else the source tree the engine was built from.
std::filesystem::path FindRoot()
{
    if (char* base = SDL_GetBasePath()) {
        std::filesystem::path folder = base;
        // The string from SDL belongs to the caller; folder already holds its own copy.
        SDL_free(base);
        for (const std::filesystem::path& candidate :
            {folder / "assets", folder / ".." / "assets", folder / ".." / "share" / "skyhop"})
            if (std::filesystem::is_directory(candidate)) return std::filesystem::weakly_canonical(candidate);
    }
    return std::filesystem::path(SKYHOP_ENGINE_SOURCE_DIR) / "assets";
}

}  // namespace

const std::filesystem::path& Resources::AssetsRoot()
{
    // Empty means not searched for yet, so setting an empty root makes the next call search again.
    if (Root().empty()) {
        Root() = FindRoot();
        Log::Info("[Resources] Assets from {}", Root().string());
    }
    return Root();
}

void Resources::SetAssetsRoot(const std::filesystem::path& root) { Root() = root; }

std::filesystem::path Resources::PathOf(std::string_view relative) { return AssetsRoot() / relative; }

bool Resources::Exists(std::string_view relative) { return std::filesystem::exists(PathOf(relative)); }

std::optional<std::string> Resources::LoadText(std::string_view relative)
{
    // Binary mode hands the bytes over as stored, without translating line endings.
    std::ifstream in(PathOf(relative), std::ios::binary);
    if (!in) {
        Log::Error("[Resources] Missing asset {}", relative);
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::optional<nlohmann::ordered_json> Resources::LoadJson(std::string_view relative)
{
    std::optional<std::string> text = LoadText(relative);
    if (!text) return std::nullopt;
    try {
        return nlohmann::ordered_json::parse(*text);
    } catch (const std::exception& e) {
        Log::Error("[Resources] Damaged JSON asset {}: {}", relative, e.what());
        return std::nullopt;
    }
}

void Resources::RegisterCache(std::string name, std::function<std::size_t()> purgeUnused)
{
    // A name registered again replaces its purge function in place, so one cache is not purged
    // twice in a pass.
    for (Cache& c : Caches())
        if (c.name == name) {
            c.purge = std::move(purgeUnused);
            return;
        }
    Caches().push_back({std::move(name), std::move(purgeUnused)});
}

std::size_t Resources::UnloadUnusedAssets()
{
    std::size_t released = 0;
    // The total is whatever the purge functions report, called in order of registration.
    for (Cache& c : Caches()) released += c.purge();
    return released;
}

}  // namespace Engine
