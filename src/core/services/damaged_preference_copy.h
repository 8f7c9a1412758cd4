#pragma once
// Keeps the text of a damaged preference value in a file of its own in the data folder, so a
// player's progress can still be recovered by hand after the game has fallen back to defaults
// and saved over it. The file is "<key>.damaged-<UTC milliseconds>.txt"; a text already kept
// for the key (same content, any earlier launch) is not written again, and an earlier copy is
// never replaced.

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace Core::Services {

class DamagedPreferenceCopy {
public:
    // The file holding `text`, written now or found from before; nullopt when writing failed.
    static std::optional<std::filesystem::path> Keep(std::string_view key, std::string_view text);
    // The copies kept for `key`, oldest first.
    static std::vector<std::filesystem::path> Copies(std::string_view key);
};

}  // namespace Core::Services
