#pragma once
// The resource loader: text and JSON assets by path relative to the assets folder, and the
// release of unused cached resources (texture, glyph and clip caches register their purges).

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

class Resources {
public:
    // The assets folder: next to the executable ("assets"), else the source tree's.
    static const std::filesystem::path& AssetsRoot();
    static void SetAssetsRoot(const std::filesystem::path& root);
    static std::filesystem::path PathOf(std::string_view relative);
    static bool Exists(std::string_view relative);

    // The text of an asset, or nullopt with one error line naming it when missing.
    static std::optional<std::string> LoadText(std::string_view relative);
    // Parsed JSON (order kept), or nullopt with one error line naming the file when missing
    // or damaged.
    static std::optional<nlohmann::ordered_json> LoadJson(std::string_view relative);

    // Caches register here; UnloadUnusedAssets purges what no live object uses.
    static void RegisterCache(std::string name, std::function<std::size_t()> purgeUnused);
    // Returns the number of resources released.
    static std::size_t UnloadUnusedAssets();
};

}  // namespace Engine
